#pragma once
// Worn hats trail the top of their runner's head: each frame a hat moves toward its anchor (the
// cut surface of a cut head, else CharacterView.HatPosition) by at most HatSpeed x frame time and
// turns toward HatPosition's rotation by at most HatRotationSpeed x frame time.
#include "core/Components.h"
#include "core/HatView.h"
#include "platform/ecs/Ecs.h"

namespace Pellwick {

struct StaticData;

class SyncHatPositionSystem {
public:
    /// Once per pass, at its place in the pipeline.
    void Run();

private:
    Engine::Ecs::Filter<Engine::Ecs::Inc<CharacterRef, Hat>> _filter;
    Engine::Ecs::Injected<StaticData> _staticData;
};

}  // namespace Pellwick
