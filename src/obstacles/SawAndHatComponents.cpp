#include "obstacles/ObstacleComponents.h"

#include "platform/engine/ComponentRegistry.h"
#include "obstacles/HatPosition.h"
#include "obstacles/HatView.h"

namespace Pellwick {

void RegisterSawAndHatComponents(Engine::ComponentRegistry& registry) {
    registry.Register<HatView>();
    registry.Register<HatPosition>();
}

}  // namespace Pellwick
