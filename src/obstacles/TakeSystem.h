#pragma once
// Credits collectables that reached their runner: effect, IQ request, clean-up.
// Its behaviour comes with its subsystem; until then it holds its filter and runs nothing.
#include "core/Components.h"
#include "obstacles/Collectable.h"
#include "platform/ecs/Ecs.h"

namespace Pellwick {

struct RuntimeData;
struct StaticData;
class SceneData;

class TakeSystem {
public:
    /// Once per pass; nothing yet.
    void Run() {}

private:
    Engine::Ecs::Filter<Engine::Ecs::Inc<Wrappers::CollectableRef, Target, Finished>> _filter;
    Engine::Ecs::Injected<StaticData> _staticData;
};

}  // namespace Pellwick
