/*
 * Puts the saw behaviours into the registry the caller passes in, one Register line for each type.
 */
#include "obstacles/saws/SawComponents.h"

#include "obstacles/saws/HeadSawObstacle.h"
#include "obstacles/saws/SawBlade.h"
#include "obstacles/saws/SyncTransform.h"
#include "platform/engine/ComponentRegistry.h"

namespace Pellwick {

void RegisterSawComponents(Engine::ComponentRegistry& registry) {
    registry.Register<HeadSawObstacle>();
    registry.Register<SawBlade>();
    registry.Register<SyncTransform>();
}

}  // namespace Pellwick
