#pragma once
// At the finish, takes the player off its route and requests the final sequence.
// Its behaviour comes with its subsystem; until then it holds its filter and runs nothing.
#include "core/Components.h"
#include "platform/ecs/Ecs.h"

namespace Pellwick {

struct RuntimeData;
struct StaticData;
class SceneData;

class StartMeasureHeadSystem {
public:
    /// Once per pass; nothing yet.
    void Run() {}

private:
    Engine::Ecs::Filter<Engine::Ecs::Inc<CharacterRef, Player, SplineRef, FinalReached>> _filter;
    Engine::Ecs::Injected<RuntimeData> _runtimeData;
    Engine::Ecs::WorldRef _world;
};

}  // namespace Pellwick
