#pragma once
// The edge rule: a character standing exactly on an edge of its route may not keep a heading that
// points further out; such a target heading is reset to 0.
#include "core/Components.h"
#include "platform/ecs/Ecs.h"
#include "platform/spline/SplineComponents.h"

namespace Pellwick {

class AngleCalculationSystem {
public:
    /// Resets outward target headings of characters standing on a route's edge.
    void Run();

private:
    Engine::Ecs::Filter<Engine::Ecs::Inc<SplineRef, SplinePosition>, Engine::Ecs::Exc<Stopped, Finished>> _filter;
};

}  // namespace Pellwick
