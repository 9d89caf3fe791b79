#pragma once
// What a runner's head cuts take in play, made when the runner is spawned into a level, sized by
// the level's saws: each saw cuts the head once (two pieces, and a copy of the top of the head that
// leaves with the upper piece), so a cut in play makes no new objects. A cut past the stock makes
// its copies as before.
#include <cstddef>
#include <memory>

#include "platform/ecs/Ecs.h"
#include "splitting/PieceStock.h"

namespace Engine {
class Scene;
}

namespace Pellwick {

class CharacterView;

/// The runner's ready copies of its top of the head (on the runner's entity).
struct TopHeadStock {
    std::shared_ptr<Orvan::Splitting::PieceStock> copies;
};

/// The saws of `level`.
std::size_t CountSaws(const Engine::Scene& level);

/// Prepares the copies `saws` cuts of `view`'s head take, and the entity storage a cut fills.
void PrepareHeadCuts(Engine::Ecs::World& world, Engine::Ecs::Entity runner, CharacterView& view, std::size_t saws);

}  // namespace Pellwick
