#include "running/AngleCalculationSystem.h"

namespace Pellwick {

void AngleCalculationSystem::Run() {
    for (Engine::Ecs::Entity entity : _filter) {
        const SplineRef& route = _filter.Get<SplineRef>(entity);
        SplinePosition& position = _filter.Get<SplinePosition>(entity);
        // Exact comparison: the route movement stores the clamped offset, which is then this very
        // bound (computed the same way there).
        const float half = route.Width * 0.5f;
        if (position.X == -half) {
            if (position.TargetAngle < 0) position.TargetAngle = 0;
        } else if (position.X == half) {
            if (position.TargetAngle > 0) position.TargetAngle = 0;
        }
    }
}

}  // namespace Pellwick
