/*
 * Makes the door, collectable and scale-out behaviours known to the component registry;
 * RegisterObstacleComponents calls it second, after the final stage group.
 */
#include "obstacles/ObstacleComponents.h"

#include "obstacles/AutoDestroyWithScale.h"
#include "obstacles/Collectable.h"
#include "obstacles/Door.h"
#include "platform/engine/ComponentRegistry.h"

namespace Pellwick {

void RegisterDoorAndCollectableComponents(Engine::ComponentRegistry& registry) {
    registry.Register<Door>();
    registry.Register<Wrappers::Collectable>();
    registry.Register<AutoDestroyWithScale>();
}

}  // namespace Pellwick
