#pragma once
// Knocked-off hats fly back to their stand (by at most HatSpeed x frame time a frame); on arrival
// the hat's waiting effect and trigger come back on and the flight entity is destroyed.
#include "core/Components.h"
#include "core/HatView.h"
#include "platform/ecs/Ecs.h"

namespace Pellwick {

struct StaticData;

class HatFlySystem {
public:
    /// Once per pass, at its place in the pipeline.
    void Run();

private:
    Engine::Ecs::Filter<Engine::Ecs::Inc<Hat, FlyTarget>> _filter;
    Engine::Ecs::Injected<StaticData> _staticData;
};

}  // namespace Pellwick
