/*
 * Registers the hat and saw behaviours together with the transform syncing one, in a single call
 * that RegisterObstacleComponents makes between the door and math gate groups.
 */
#include "obstacles/ObstacleComponents.h"

#include "obstacles/HatPosition.h"
#include "obstacles/HatView.h"
#include "obstacles/HeadSawObstacle.h"
#include "obstacles/SawBlade.h"
#include "obstacles/SyncTransform.h"
#include "platform/engine/ComponentRegistry.h"

namespace Pellwick {

void RegisterSawAndHatComponents(Engine::ComponentRegistry& registry) {
    registry.Register<HatView>();
    registry.Register<HatPosition>();
    registry.Register<HeadSawObstacle>();
    registry.Register<SawBlade>();
    registry.Register<SyncTransform>();
}

}  // namespace Pellwick
