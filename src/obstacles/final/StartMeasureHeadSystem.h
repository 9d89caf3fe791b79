#pragma once
// At the finish, takes the player off its route and requests the final sequence. Acts only while
// playing, so a later crossing of the finish changes nothing.
#include "core/Components.h"
#include "platform/ecs/Ecs.h"

namespace Pellwick {

struct RuntimeData;

class StartMeasureHeadSystem {
public:
    /// Once per pass, after the route movement: every player that reached the finish loses
    /// SplinePosition, SplineRef and FinalReached (it stands where it is), then one FinalSequence
    /// request. Nothing outside the Playing state or with no such player.
    void Run();

private:
    Engine::Ecs::Filter<Engine::Ecs::Inc<CharacterRef, Player, SplineRef, FinalReached>> _filter;
    Engine::Ecs::Injected<RuntimeData> _runtimeData;
    Engine::Ecs::WorldRef _world;
};

}  // namespace Pellwick
