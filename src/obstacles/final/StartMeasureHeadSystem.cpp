/*
 * Hands a finished run over to the final sequence by taking the marked players off their route and
 * requesting the state change.
 */
#include "obstacles/final/StartMeasureHeadSystem.h"

#include "core/Helper.h"
#include "core/RuntimeData.h"
#include "platform/spline/SplineComponents.h"

namespace Pellwick {

void StartMeasureHeadSystem::Run() {
    if (_runtimeData->State != State::Playing || _filter.Empty()) return;
    Engine::Ecs::World& world = _world.Get();
    for (Engine::Ecs::Entity e : _filter) {
        world.Del<SplinePosition>(e);
        world.Del<SplineRef>(e);
        world.Del<FinalReached>(e);
    }
    // Stands after the loop, so several marked players still cause one request.
    Helper::ChangeState(world, State::FinalSequence);
}

}  // namespace Pellwick
