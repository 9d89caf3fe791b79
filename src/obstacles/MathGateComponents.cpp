/*
 * Registers the math gate and its answer panel, the last group that RegisterObstacleComponents
 * adds.
 */
#include "obstacles/ObstacleComponents.h"

#include "obstacles/MathAnswer.h"
#include "obstacles/MathObstacle.h"
#include "platform/engine/ComponentRegistry.h"

namespace Pellwick {

void RegisterMathGateComponents(Engine::ComponentRegistry& registry) {
    registry.Register<MathObstacle>();
    registry.Register<MathAnswer>();
}

}  // namespace Pellwick
