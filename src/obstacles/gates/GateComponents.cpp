/*
 * Enters the gate and its answer panels into the component registry, so one call covers both
 * behaviours.
 */
#include "obstacles/gates/GateComponents.h"

#include "obstacles/gates/MathAnswer.h"
#include "obstacles/gates/MathObstacle.h"
#include "platform/engine/ComponentRegistry.h"

namespace Pellwick {

void RegisterGateComponents(Engine::ComponentRegistry& registry) {
    registry.Register<MathObstacle>();
    registry.Register<MathAnswer>();
}

}  // namespace Pellwick
