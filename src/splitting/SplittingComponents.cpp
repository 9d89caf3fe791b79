/*
 * Registers both splittable behaviours, then connects the log; lines the core logs while no sink
 * is installed are dropped.
 */
#include "splitting/SplittingComponents.h"

#include "platform/engine/ComponentRegistry.h"
#include "splitting/EngineSplitterBase.h"
#include "splitting/Splittable.h"
#include "splitting/SplittableSkinned.h"

namespace Orvan::Splitting {

void RegisterSplittingComponents(Engine::ComponentRegistry& registry) {
    registry.Register<Splittable>();
    registry.Register<SplittableSkinned>();
    InstallSplittingLog();
}

}  // namespace Orvan::Splitting
