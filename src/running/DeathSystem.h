#pragma once
// Turns a character marked MakeDead into a dead one: stops it and requests Lose, once.
#include "core/CharacterView.h"
#include "core/Components.h"
#include "platform/ecs/Ecs.h"

namespace Pellwick {

class DeathSystem {
public:
    /// Adds Dead, removes Moving and requests Lose for every newly dying character.
    void Run();

private:
    Engine::Ecs::Filter<Engine::Ecs::Inc<CharacterRef, MakeDead>, Engine::Ecs::Exc<Dead>> _filter;
    Engine::Ecs::WorldRef _world;
};

}  // namespace Pellwick
