// The finish, the final stage and the meter board on the first level's real content.
#include <tuple>

#include "FinaleFixture.h"
#include "platform/render/ParticleBurst.h"

namespace FinalTests {
namespace {

using Pellwick::CharacterRef;
using Pellwick::FinalReached;
using Pellwick::SplinePosition;
using Pellwick::SplineRef;

class Finale : public FinaleRun {
protected:
    void SetUp() override {
        FinaleRun::SetUp();
        OpenLevel();
    }
    /// Runs until the player has crossed the finish (it has left the route); the frames run.
    int RunPlayerOverTheFinish() {
        StartPlaying();
        PlaceBeforeFinish(*Player(), 1.0f);
        int frames = 0;
        while (frames < 120 && World().Has<SplineRef>(PlayerEntity())) {
            Tick();
            ++frames;
        }
        EXPECT_FALSE(World().Has<SplineRef>(PlayerEntity())) << "the player never crossed the finish";
        return frames;
    }
    /// Length of the carry-and-turn sequence, seconds.
    float SequenceSeconds() {
        const Pellwick::FinalStage& s = *Stage();
        return std::max(s.PlayerSpeed, s.RotationTime) + s.RotationTime + 0.5f;
    }
    /// The player at the final position, the final camera live and the main camera where it stands.
    void StandOnTheStage() {
        Stage()->FinalCamera->GetGameObject().SetActive(true);
        Player()->GetTransform().SetPosition(Stage()->FinalPosition->Position());
        Engine::Camera* main = Engine::Camera::Main();
        ASSERT_NE(main, nullptr);
        main->GetTransform().SetPosition(Stage()->FinalCamera->GetTransform().Position());
    }
};

TEST_F(Finale, ANonPlayerCrossingTheFinishIsMarkedButStartsNothing) {
    Engine::Log::Capture log;
    World().Get<Pellwick::SpawnCharacterEvent>(World().NewEntity()) = {0, 1, false};
    Tick();
    Engine::Ecs::Filter<Engine::Ecs::Inc<CharacterRef>, Engine::Ecs::Exc<Pellwick::Player>> others(World());
    ASSERT_EQ(others.Count(), 1u);
    const Engine::Ecs::Entity other = *others.begin();
    Pellwick::CharacterView& runner = *others.Get<CharacterRef>(other).value;
    StartPlaying();
    PlaceBeforeFinish(runner, 1.0f);
    Tick(30);
    ASSERT_GT(runner.GetTransform().Position().z, FinishPosition().z) << "the runner did not run through the finish";
    EXPECT_TRUE(World().Has<FinalReached>(other));
    EXPECT_TRUE(World().Has<SplineRef>(other)) << "a non-player stays on its route";
    EXPECT_EQ(RunData().State, State::Playing);
    EXPECT_EQ(log.Count("new state: FinalSequence"), 0u);
    EXPECT_FALSE(World().Has<FinalReached>(PlayerEntity()));
}

TEST_F(Finale, ThePlayerStopsAtTheFinishAndASecondCrossingChangesNothing) {
    Engine::Log::Capture log;
    RunPlayerOverTheFinish();
    const Engine::Ecs::Entity player = PlayerEntity();
    EXPECT_FALSE(World().Has<SplinePosition>(player));
    EXPECT_FALSE(World().Has<FinalReached>(player));
    const Engine::Vector3 stopped = Player()->GetTransform().Position();
    Tick();
    EXPECT_EQ(RunData().State, State::FinalSequence);
    EXPECT_EQ(log.Count("new state: FinalSequence"), 1u);
    const Engine::Vector3 carryStart = Player()->GetTransform().Position();
    // The carry's first frame starts from where the runner stopped, not further along the route.
    EXPECT_LT(glm::length(carryStart - stopped), 0.5f);
    EXPECT_TRUE(RunBool(*Player()));

    // Back on a route and over the finish again: the finale is already under way.
    Player()->DetectSplineUnder();
    ASSERT_TRUE(World().Has<SplineRef>(player));
    World().Get<FinalReached>(player);
    Tick(5);
    EXPECT_EQ(log.Count("new state: FinalSequence"), 1u);
    EXPECT_TRUE(World().Has<FinalReached>(player)) << "the measuring system acts only while playing";
    EXPECT_EQ(RunData().State, State::FinalSequence);
}

TEST_F(Finale, WinIsRequestedOnceWhenTheSequenceHasEnded) {
    Engine::Log::Capture log;
    RunPlayerOverTheFinish();
    Tick();  // FinalSequence applied: the carry starts
    const int sequenceFrames = static_cast<int>(SequenceSeconds() * 60.0f);
    const int halfCarry = static_cast<int>(Stage()->PlayerSpeed * 30.0f);
    Tick(halfCarry);
    EXPECT_TRUE(RunBool(*Player())) << "still running while carried";
    Tick(sequenceFrames - halfCarry - 6);
    EXPECT_EQ(RunData().State, State::FinalSequence) << "no result before the pause after the turn has ended";
    EXPECT_FALSE(RunData().WinCategoryResultView);
    EXPECT_FALSE(RunBool(*Player())) << "the running animation is off once it faces the camera";
    Tick(12);
    EXPECT_EQ(RunData().State, State::Win);
    EXPECT_TRUE(RunData().WinCategoryResultView);
    Tick(300);
    EXPECT_EQ(log.Count("new state: Win"), 1u);
    EXPECT_EQ(Pellwick::Progress::CurrentLevel(), 1);
}

// The sight line from the final camera through the top of the head picks the category.
class Measuring : public Finale, public ::testing::WithParamInterface<std::tuple<float, int>> {};

TEST_P(Measuring, TheHeadTopPicksTheCategory) {
    const auto [iq, expected] = GetParam();
    RunData().WinCategoryResultView = nullptr;
    SetPlayerIQ(iq);
    StandOnTheStage();
    Stage()->Measure(*Player(), RunData());
    EXPECT_EQ(ReachedIndex(), expected) << "IQ " << iq << ", hat at height "
                                        << Player()->HatPosition->Position().y - Stage()->FinalPosition->Position().y;
}

// IQ 1 is a fresh runner; the board climbs one category about every 18 IQ, the top one from
// about 100; 400 a head whose sight line passes over the board, which the top category's tall
// collider still takes.
INSTANTIATE_TEST_SUITE_P(HeadSizes, Measuring,
                         ::testing::Values(std::make_tuple(1.0f, 0), std::make_tuple(15.0f, 1), std::make_tuple(35.0f, 2),
                                           std::make_tuple(53.0f, 3), std::make_tuple(72.0f, 4),
                                           std::make_tuple(90.0f, 5), std::make_tuple(110.0f, 6),
                                           std::make_tuple(400.0f, 6)));

TEST_F(Finale, ASightLineThatMissesTheBoardFallsBackOnTheHeadHeight) {
    StandOnTheStage();
    Stage()->FinalBoardLayer = Engine::LayerMask{};  // nothing to hit
    const float topView = Results().back()->GetTransform().Position().y;

    SetPlayerIQ(1);
    Stage()->Measure(*Player(), RunData());
    EXPECT_EQ(ReachedIndex(), 0);

    // Raise the head's top to the height of the highest view.
    Player()->GetTransform().Translate({0, topView - Player()->HatPosition->Position().y, 0});
    Stage()->Measure(*Player(), RunData());
    EXPECT_EQ(ReachedIndex(), static_cast<int>(Results().size()) - 1);
}

TEST_F(Finale, AnEmptyBoardGivesNoCategoryAndSaysSo) {
    Engine::Log::Capture log;
    StandOnTheStage();
    Stage()->FinalBoardLayer = Engine::LayerMask{};
    Stage()->MeterBoard->Results.clear();
    RunData().WinCategoryResultView = nullptr;
    EXPECT_EQ(Stage()->Measure(*Player(), RunData()), nullptr);
    EXPECT_TRUE(log.Contains("the meter board has no result views"));
}

// Stored best, reached index -> best afterwards, whether the view is marked as a new best.
class Recording : public Finale, public ::testing::WithParamInterface<std::tuple<int, int, int, bool>> {};

TEST_P(Recording, OnlyABetterResultIsStoredAndMarked) {
    const auto [best, reached, bestAfter, marked] = GetParam();
    Pellwick::Progress::SetMaxIQ(best);
    Pellwick::ResultView& view = *Results()[static_cast<std::size_t>(reached)];
    RunData().WinCategoryResultView = &view;
    Stage()->PlayAnimation();
    EXPECT_EQ(Pellwick::Progress::MaxIQ(), bestAfter);
    EXPECT_EQ(view.NameLabel->text == "NEW HIGH SCORE", marked);
    EXPECT_EQ(view.NameLabel->GetGameObject().ActiveSelf(), marked);
}

INSTANTIATE_TEST_SUITE_P(Bests, Recording,
                         ::testing::Values(std::make_tuple(0, 0, 0, false), std::make_tuple(2, 2, 2, false),
                                           std::make_tuple(3, 1, 3, false), std::make_tuple(1, 4, 4, true),
                                           std::make_tuple(0, 6, 6, true)));

TEST_F(Finale, TheHighlightRunsThroughTheGradientAndStartsAgainWithoutEnd) {
    Pellwick::ResultView& view = *Results()[2];
    view.AnimationGradient.colorKeys = {{{1, 0, 0, 1}, 0.0f}, {{0, 0, 1, 1}, 1.0f}};
    view.AnimationGradient.alphaKeys = {{1, 0}, {1, 1}};
    view.AnimationTime = 1.0f;
    view.AnimationCurve = Engine::AnimationCurve::Linear();
    view.PlayAnimation();
    Tick(30);
    const Engine::Color half = view.Renderer->color;
    EXPECT_NEAR(half.r, 0.5f, 0.05f);
    EXPECT_NEAR(half.b, 0.5f, 0.05f);
    Tick(54);  // 1.4 s: into the second pass, from red again
    EXPECT_NEAR(view.Renderer->color.b, 0.4f, 0.05f);
    Tick(600);
    EXPECT_NEAR(view.Renderer->color.b, 0.4f, 0.05f) << "still running ten passes later";

    view.PlayAnimation();  // a second call replaces the first rather than fighting it
    Tick(30);
    EXPECT_NEAR(view.Renderer->color.b, 0.5f, 0.05f);
}

TEST_F(Finale, OnlyTheReachedRowThrowsConfetti) {
    for (const auto& view : Results()) {
        ASSERT_NE(view->GetGameObject().GetComponent<Engine::ParticleBurst>(), nullptr) << view->GetGameObject().Name();
    }
    Results()[3]->PlayAnimation();
    Tick();
    for (std::size_t i = 0; i < Results().size(); ++i) {
        EXPECT_EQ(Results()[i]->GetGameObject().GetComponent<Engine::ParticleBurst>()->IsPlaying(), i == 3) << i;
    }
}

TEST_F(Finale, NoCharacterToCarryIsReportedAndNoWinFollows) {
    Engine::Log::Capture log;
    Stage()->StartMoving(nullptr);
    Tick(400);
    EXPECT_TRUE(log.Contains("FinalStage.StartMoving: no character"));
    EXPECT_EQ(log.Count("new state: Win"), 0u);
}

}  // namespace
}  // namespace FinalTests
