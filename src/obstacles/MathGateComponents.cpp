#include "obstacles/ObstacleComponents.h"

#include "platform/engine/ComponentRegistry.h"

namespace Pellwick {

void RegisterMathGateComponents(Engine::ComponentRegistry& registry) { (void)registry; }

}  // namespace Pellwick
