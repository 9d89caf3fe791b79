#include "obstacles/saws/HeadCutStock.h"

#include "core/CharacterView.h"
#include "core/Components.h"
#include "obstacles/saws/HeadSawObstacle.h"
#include "obstacles/saws/SplitingSystem.h"
#include "platform/engine/Scene.h"

namespace Pellwick {

std::size_t CountSaws(const Engine::Scene& level) {
    std::size_t saws = 0;
    for (const auto& object : level.Objects()) saws += object->GetComponent<HeadSawObstacle>() ? 1 : 0;
    return saws;
}

void PrepareHeadCuts(Engine::Ecs::World& world, Engine::Ecs::Entity runner, CharacterView& view, std::size_t saws) {
    if (saws == 0) return;
    // Each piece with its hat anchor, which the lower one needs.
    if (Orvan::Splitting::Splittable* head = view.Splittable.Get()) head->PrepareCuts(2 * saws, [](Engine::GameObject& piece) { HatAnchorOf(piece); });
    if (Engine::GameObject* top = view.TopHead.Get()) {
        auto stock = std::make_shared<Orvan::Splitting::PieceStock>();
        stock->Prepare(*top, saws);
        world.Get<TopHeadStock>(runner).copies = std::move(stock);
    }
    // The storage of what a cut adds to the runner and of the hat sent back to its stand.
    world.EnsurePool<HeadCutted>();
    world.EnsurePool<Hat>();
    world.EnsurePool<FlyTarget>();
}

}  // namespace Pellwick
