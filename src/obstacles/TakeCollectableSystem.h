#pragma once
// Turns collectable contacts into flights to the runner or direct credits.
// Its behaviour comes with its subsystem; until then it holds its filter and runs nothing.
#include "core/Components.h"
#include "obstacles/Collectable.h"
#include "platform/ecs/Ecs.h"

namespace Pellwick {

struct RuntimeData;
struct StaticData;
class SceneData;

class TakeCollectableSystem {
public:
    /// Once per pass; nothing yet.
    void Run() {}

private:
    Engine::Ecs::Filter<Engine::Ecs::Inc<Wrappers::CollectableRef, Wrappers::TriggerEnter>, Engine::Ecs::Exc<Moving>> _filter;
    Engine::Ecs::WorldRef _world;
    Engine::Ecs::Injected<StaticData> _staticData;
};

}  // namespace Pellwick
