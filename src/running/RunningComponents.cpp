/*
 * Hands the behaviour types to the given registry, one Register call per type, so a further
 * running behaviour needs its own call here.
 */
#include "running/RunningComponents.h"

#include "platform/engine/ComponentRegistry.h"
#include "running/DragHint.h"
#include "running/HeadCamera.h"
#include "running/HitShake.h"
#include "running/Jumper.h"
#include "running/SplineFollowerTrigger.h"

namespace Pellwick {

void RegisterRunningComponents(Engine::ComponentRegistry& registry) {
    registry.Register<Jumper>();
    registry.Register<SplineFollowerTrigger>();
    registry.Register<HeadCamera>();
    registry.Register<DragHint>();
    registry.Register<HitShake>();
}

}  // namespace Pellwick
