#pragma once
// Starts the run: a press on the play area, outside every screen element, while the level waits
// in state None requests Playing. The state machine applies it in the next pass.
#include "platform/ecs/Ecs.h"
#include "platform/input/Input.h"

namespace Pellwick {

struct RuntimeData;

class StartRunInputSystem {
public:
    /// Requests Playing when the state is None, an event system exists, the primary pointer went
    /// down this frame and neither the first touch nor the mouse is over a screen element.
    void Run();

private:
    Engine::Ecs::WorldRef _world;
    Engine::Ecs::Injected<RuntimeData> _runtimeData;
    Engine::Ecs::Injected<const Engine::Input> _input;
};

}  // namespace Pellwick
