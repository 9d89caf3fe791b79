// The player's spawn readies what the level's saws can cut: two pieces and one copy of the top of
// the head a saw, which the cuts then use up instead of making objects.
#include <gtest/gtest.h>

#include "../../running/LevelFixture.h"
#include "obstacles/saws/HeadCutStock.h"

namespace SawTests {
namespace {

class HeadCutStock : public RunningTests::LevelRun {
protected:
    std::size_t ReadyTops() {
        const Engine::Ecs::Entity e = PlayerEntity();
        if (!World().Has<Pellwick::TopHeadStock>(e)) return 0;
        const auto& copies = World().Get<Pellwick::TopHeadStock>(e).copies;
        return copies ? copies->Ready() : 0;
    }
};

TEST_F(HeadCutStock, TheSpawnReadiesTwoPiecesAndATopASawAndACutTakesItsShare) {
    Open("Classic03");
    Tick(2);
    const std::size_t saws = Pellwick::CountSaws(LevelScene());
    ASSERT_GT(saws, 0u);
    ASSERT_NE(Player(), nullptr);
    Orvan::Splitting::Splittable* head = Player()->Splittable.Get();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->ReadyCopies(), 2 * saws);
    EXPECT_EQ(ReadyTops(), saws);

    Pellwick::Helper::ChangeState(World(), Pellwick::State::Playing);
    bool cut = false;
    for (int frame = 0; frame < 900 && !cut; ++frame) {
        Tick();
        cut = World().Has<Pellwick::HeadCutted>(PlayerEntity());
    }
    ASSERT_TRUE(cut) << "the first saw did not cut the head";
    EXPECT_EQ(head->ReadyCopies(), 2 * saws - 2);
    EXPECT_EQ(ReadyTops(), saws - 1);
    // The lower piece on the head is one of the ready copies, with its hat anchor.
    Engine::GameObject* piece = World().Get<Pellwick::HeadCutted>(PlayerEntity()).go.Get();
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->GetTransform().ChildCount(), 1u);
    EXPECT_EQ(World().Get<Pellwick::HeadCutted>(PlayerEntity()).NewHatPosition.Get(), &piece->GetTransform().GetChild(0));
}

TEST_F(HeadCutStock, ALevelWithoutSawsReadiesNothing) {
    Open("Level01");
    Tick(2);
    ASSERT_EQ(Pellwick::CountSaws(LevelScene()), 0u);
    ASSERT_NE(Player(), nullptr);
    EXPECT_EQ(Player()->Splittable->ReadyCopies(), 0u);
    EXPECT_EQ(ReadyTops(), 0u);
}

}  // namespace
}  // namespace SawTests
