#pragma once
// Starts the head splits that saws requested.
// Its behaviour comes with its subsystem; until then it holds its filter and runs nothing.
#include "core/Components.h"
#include "obstacles/HatView.h"
#include "platform/ecs/Ecs.h"

namespace Pellwick {

struct RuntimeData;
struct StaticData;
class SceneData;

class SplitingSystem {
public:
    /// Once per pass; nothing yet.
    void Run() {}

private:
    Engine::Ecs::Filter<Engine::Ecs::Inc<CharacterRef, Split>, Engine::Ecs::Exc<SplitingInProcess>> _filter;
    Engine::Ecs::WorldRef _world;
    Engine::Ecs::Injected<SceneData> _sceneData;
};

}  // namespace Pellwick
