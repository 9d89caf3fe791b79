#pragma once
// Worn hats trail the top of their runner's head.
// Its behaviour comes with its subsystem; until then it holds its filter and runs nothing.
#include "core/Components.h"
#include "obstacles/HatView.h"
#include "platform/ecs/Ecs.h"

namespace Pellwick {

struct RuntimeData;
struct StaticData;
class SceneData;

class SyncHatPositionSystem {
public:
    /// Once per pass; nothing yet.
    void Run() {}

private:
    Engine::Ecs::Filter<Engine::Ecs::Inc<CharacterRef, Hat>> _filter;
    Engine::Ecs::Injected<StaticData> _staticData;
};

}  // namespace Pellwick
