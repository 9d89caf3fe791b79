#include "obstacles/ObstacleComponents.h"

#include "platform/engine/ComponentRegistry.h"
#include "obstacles/Collectable.h"

namespace Pellwick {

void RegisterDoorAndCollectableComponents(Engine::ComponentRegistry& registry) {
    registry.Register<Wrappers::Collectable>();
}

}  // namespace Pellwick
