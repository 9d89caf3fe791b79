#pragma once
// Knocked-off hats fly back to their stand and wait there.
// Its behaviour comes with its subsystem; until then it holds its filter and runs nothing.
#include "core/Components.h"
#include "obstacles/HatView.h"
#include "platform/ecs/Ecs.h"

namespace Pellwick {

struct RuntimeData;
struct StaticData;
class SceneData;

class HatFlySystem {
public:
    /// Once per pass; nothing yet.
    void Run() {}

private:
    Engine::Ecs::Filter<Engine::Ecs::Inc<Hat, FlyTarget>> _filter;
    Engine::Ecs::Injected<StaticData> _staticData;
};

}  // namespace Pellwick
