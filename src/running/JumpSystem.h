#pragma once
// Launches jumps: a character marked by a jump pad leaves its route and flies one hop to the
// pad's landing point; on landing it is attached to the route found under it.
#include "core/CharacterView.h"
#include "core/Components.h"
#include "platform/ecs/Ecs.h"
#include "platform/spline/SplineComponents.h"
#include "running/Jumper.h"

namespace Pellwick {

struct StaticData;

class JumpSystem {
public:
    /// Starts the jump tween of every character with Jump that is still on a route.
    void Run();

private:
    Engine::Ecs::Filter<Engine::Ecs::Inc<CharacterRef, Jump, SplineRef>> _filter;
    Engine::Ecs::Injected<StaticData> _staticData;
};

}  // namespace Pellwick
