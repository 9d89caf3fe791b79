#pragma once
// Carries characters along their routes: turns the heading, splits the speed into forward travel
// and sideways drift, clamps the offset to the route's half width, places and orients the
// character, shows the progress, and marks Finished at the spline's end.
#include "core/Components.h"
#include "platform/ecs/Ecs.h"
#include "platform/spline/SplineComponents.h"
#include "platform/spline/SplineSample.h"

namespace Pellwick {

struct StaticData;
class UI;

class SplineMoveSystem {
public:
    /// Moves every character on a route by its speed times the frame's duration.
    void Run();

private:
    /// Shows the run's progress, 0..1, on the game screen's slider when there is one.
    void ShowProgress(float percent);

    Engine::Ecs::Filter<Engine::Ecs::Inc<SplineRef, SplinePosition, TransformRef, Moving>,
                        Engine::Ecs::Exc<Stopped, Finished>>
        _filter;
    /// One sample reused for every evaluation, so a pass allocates nothing.
    Engine::SplineSample _currentSample;
    Engine::Ecs::Injected<StaticData> _staticData;
    Engine::Ecs::Injected<UI> _ui;
};

}  // namespace Pellwick
