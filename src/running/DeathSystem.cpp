/*
 * Marks each filtered entity Dead through Get, which adds the component, so the filter's exclusion
 * skips it afterwards.
 */
#include "running/DeathSystem.h"

#include "core/Helper.h"

namespace Pellwick {

void DeathSystem::Run() {
    Engine::Ecs::World& world = *_world;
    for (Engine::Ecs::Entity entity : _filter) {
        world.Get<Dead>(entity);
        world.Del<Moving>(entity);
        Helper::ChangeState(world, State::Lose);
    }
}

}  // namespace Pellwick
