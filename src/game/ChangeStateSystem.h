#pragma once
// The game state machine: applies every pending state-change event, in order, each with its full
// effects on screens, running camera, characters, progress and reports. A value outside the
// enumeration is logged as an error and otherwise ignored.
#include "core/Components.h"
#include "platform/ecs/Ecs.h"

namespace Pellwick {

struct RuntimeData;
struct StaticData;
class SceneData;
class UI;

class ChangeStateSystem {
public:
    /// Once per pass, at its place in the pipeline.
    void Run();

private:
    void Apply(State state);

    Engine::Ecs::Filter<Engine::Ecs::Inc<ChangeStateEvent>> _filter;
    Engine::Ecs::Filter<Engine::Ecs::Inc<CharacterRef>> _character;
    Engine::Ecs::Injected<RuntimeData> _runtimeData;
    Engine::Ecs::Injected<UI> _ui;
    Engine::Ecs::Injected<StaticData> _staticData;
    Engine::Ecs::WorldRef _world;
    Engine::Ecs::Injected<SceneData> _sceneData;
};

}  // namespace Pellwick
