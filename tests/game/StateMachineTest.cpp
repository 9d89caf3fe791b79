// The state machine's frame timing and effects, run inside the whole pipeline of a level.
#include <cmath>

#include "GameFixture.h"

#include "core/Helper.h"
#include "core/SceneData.h"
#include "obstacles/final/FinalStage.h"
#include "platform/anim/Animator.h"
#include "platform/sdk/Haptics.h"

namespace {

using namespace Pellwick;
using CoreTest::GameFixture;

// Drives a level with state requests and whole frames, then reads the outcome from the runtime
// data, the world and the screens. A request only takes effect when a later Tick runs the
// pipeline, so each test ticks between asking and checking. StartLevel has to come first, since
// the other helpers work on the open level's world and screens.
class StateMachine : public GameFixture {
protected:
    void StartLevel() {
        Open("CoreTestLevel");
        Tick();
        ASSERT_NE(Player(), nullptr);
    }
    void Request(State state) { Helper::ChangeState(World(), state); }
    // Finds the first line whose message equals the text exactly. A missing message gives
    // lines.size(), so callers must check the index against the size before comparing two
    // positions.
    std::size_t IndexOf(const std::vector<Engine::LogLine>& lines, const std::string& text) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].message == text) return i;
        }
        return lines.size();
    }
    // Reads the screen object's own active flag, not that of its parents.
    bool Shown(Screen* screen) { return screen->GetGameObject().ActiveSelf(); }
};

TEST_F(StateMachine, APlayingRequestStartsTheRunInTheNextPass) {
    StartLevel();
    const float z0 = Player()->GetTransform().Position().z;
    Request(State::Playing);
    EXPECT_EQ(Runtime().State, State::None) << "nothing happens before the state machine runs";
    Tick();
    EXPECT_EQ(Runtime().State, State::Playing);
    const Engine::Ecs::Entity e = PlayerEntity();
    ASSERT_TRUE(World().Has<Moving>(e));
    EXPECT_FLOAT_EQ(World().Get<Moving>(e).Speed, StaticData::Asset()->StartSpeed);
    EXPECT_TRUE(Player()->Animator->GetBool("Run"));
    EXPECT_FALSE(Shown(Ui().MenuScreen.Get()));
    EXPECT_TRUE(Shown(Ui().GameScreen.Get()));
    Tick(30);
    EXPECT_GT(Player()->GetTransform().Position().z, z0 + 3.0f) << "the route movement carries the runner";
}

TEST_F(StateMachine, TwoRequestsInOnePassApplyInOrderWithTheirFullEffects) {
    StartLevel();
    // Capturing starts before the requests, so the log lines of both state changes fall inside it.
    Engine::Log::Capture log;
    Request(State::Playing);
    Request(State::Lose);
    Tick();
    EXPECT_EQ(Runtime().State, State::Lose) << "the later request is the resulting state";
    const auto lines = log.Lines();
    const std::size_t playing = IndexOf(lines, "new state: Playing");
    const std::size_t lose = IndexOf(lines, "new state: Lose");
    ASSERT_LT(playing, lines.size());
    ASSERT_LT(lose, lines.size());
    EXPECT_LT(playing, lose);
    // Playing's effects happened (menu hidden, runner given its speed), then Lose's.
    EXPECT_TRUE(World().Has<Moving>(PlayerEntity()));
    EXPECT_FALSE(Shown(Ui().MenuScreen.Get()));
    // Playing shows this screen, so finding it hidden means that the effects of Lose came second,
    // not just that its state was stored last.
    EXPECT_FALSE(Shown(Ui().GameScreen.Get()));
    EXPECT_TRUE(Shown(Ui().LoseScreen.Get()));
    EXPECT_EQ(World().Count<ChangeStateEvent>(), 0u) << "handled events are gone with their entities";
}

TEST_F(StateMachine, ARunnerBroughtToZeroIsDeadInTheSamePassAndLosesInTheNext) {
    StartLevel();
    Request(State::Playing);
    Tick();
    const Engine::Ecs::Entity e = PlayerEntity();
    World().Get<UpdateAmount>(e).value = -8;  // an IQ of 1 and more taken than there is
    Tick();
    // 1 - 8 would be -7, but the stored amount stops at zero, and the counter shows the same.
    EXPECT_FLOAT_EQ(World().Get<Taken>(e).value, 0.0f);
    EXPECT_EQ(Ui().GameScreen->IQCounter->text, "IQ 0");
    EXPECT_TRUE(World().Has<MakeDead>(e));
    EXPECT_TRUE(World().Has<Dead>(e)) << "death follows the head change in the same pass";
    EXPECT_FALSE(World().Has<Moving>(e));
    // ChangeStateSystem stands near the front of the pipeline, ChangeHeadSystem and DeathSystem
    // near its end. A request made by the late systems is therefore picked up one frame later.
    EXPECT_EQ(Runtime().State, State::Playing) << "the Lose request waits for the next pass";
    Tick();
    EXPECT_EQ(Runtime().State, State::Lose);
    EXPECT_TRUE(Shown(Ui().LoseScreen.Get()));
    EXPECT_FALSE(Shown(Ui().GameScreen.Get()));
    Tick();
    EXPECT_EQ(Player()->Animator->State(), Engine::AnimatorState::Death);
}

TEST_F(StateMachine, AGainOrALossBuzzesAndPunchesTheCounterOnlyWhileVibrationIsOn) {
    StartLevel();
    Request(State::Playing);
    Tick();
    const Engine::Ecs::Entity e = PlayerEntity();
    // Taken after the run has started, so the checks below count only the buzzes caused by the
    // amounts set here.
    const std::uint32_t before = Engine::Sdk::Haptics::PerformedCount();
    World().Get<UpdateAmount>(e).value = 3;
    Tick();
    EXPECT_EQ(Engine::Sdk::Haptics::PerformedCount(), before + 1) << "a pickup buzzes";
    Tick(3);
    // Three frames in, the punch is still under way. The absolute difference accepts a scale on
    // either side of 1.
    EXPECT_GT(std::fabs(Ui().GameScreen->IQCounter->GetTransform().LocalScale().x - 1.0f), 0.01f) << "the counter punches";
    World().Get<UpdateAmount>(e).value = -1;
    Tick();
    EXPECT_EQ(Engine::Sdk::Haptics::PerformedCount(), before + 2) << "a hit buzzes";
    // One second of frames lets the punches die out before the size is compared.
    Tick(60);
    EXPECT_NEAR(Ui().GameScreen->IQCounter->GetTransform().LocalScale().x, 1.0f, 1e-3f) << "back to its size";

    Progress::SetVibrationOn(false);
    World().Get<UpdateAmount>(e).value = 2;
    // A gain like the first one, which did buzz, so an unchanged count can only come from the
    // switch.
    Tick();
    EXPECT_EQ(Engine::Sdk::Haptics::PerformedCount(), before + 2) << "the switch is off";
}

TEST_F(StateMachine, LosingChangesNoProgress) {
    StartLevel();
    Request(State::Lose);
    Tick(2);
    // This fixture seeds no preferences, so untouched progress reads as zero.
    EXPECT_EQ(Progress::CurrentLevel(), 0);
    EXPECT_EQ(Progress::SoftCurrency(), 0);
}

// Starts from saved progress. The stored level counts from zero, so 4 is the level reported as
// Level5. The balance of 25 is not zero so that adding an award can be told from overwriting: 25 +
// 50 = 75.
class WinAtLevelFive : public StateMachine {
protected:
    void SeedPreferences(Engine::Preferences& prefs) override {
        prefs.SetInt("CurrentLevel", 4);
        prefs.SetInt("SoftCurrency", 25);
    }
};

TEST_F(WinAtLevelFive, PaysTheAwardAdvancesTheLevelAndShowsTheWinScreen) {
    StartLevel();
    ResultView* result = Engine::Service<SceneData>::Get()->FinalStage->MeterBoard->Results[2].Get();
    // Takes the place of a played finale, which would choose the row itself. Both the amount and
    // the chosen row must be set before the frame that handles Win, because the award is paid from
    // them there.
    result->ResultStat.Money = 50;
    Runtime().WinCategoryResultView = result;
    Request(State::Win);
    Tick();
    EXPECT_EQ(Runtime().State, State::Win);
    EXPECT_EQ(Progress::CurrentLevel(), 5);
    EXPECT_EQ(Progress::SoftCurrency(), 75);
    WinScreen& win = *Ui().WinScreen;
    // The win screen shows the award alone, 50, while the saved balance is already 75. The tripled
    // label is 3 * 50 = 150.
    EXPECT_EQ(win.TotalMoneyLabel->text, "<sprite=0>50");
    EXPECT_EQ(win.AwardLabel->text, "<sprite=0>50");
    EXPECT_EQ(win.AwardX3Label->text, "<sprite=0><sprite name=money>150");
    EXPECT_TRUE(Shown(&win));
    EXPECT_FALSE(Shown(Ui().GameScreen.Get()));
    // An absolute count works here because no pickup or hit comes before the win.
    EXPECT_EQ(Engine::Sdk::Haptics::PerformedCount(), 1u) << "a soft vibration for the win";

    // The level number of the reports is the one the level started with.
    bool progression = false, appEvent = false;
    // By now the stored level is 5. A report built from it after the advance would say Level6, so
    // this also holds the order of reading and advancing. The search is on raw text, so the fields
    // must also stand next to each other in this order.
    for (const std::string& line : EventLines()) {
        progression = progression || (line.find("\"status\":\"Complete\",\"progression\":\"Level5\"") != std::string::npos);
        appEvent = appEvent || (line.find("\"name\":\"CompletedLevel\",\"parameters\":{\"fb_level\":5}") != std::string::npos);
    }
    EXPECT_TRUE(progression);
    EXPECT_TRUE(appEvent);

    // The win screen fades in after its delay.
    ASSERT_TRUE(win.CanvasGroup);
    EXPECT_FLOAT_EQ(win.CanvasGroup->Alpha(), 0.0f);
    // 70 frames, about 1.17 s, cover both the delay and the fade.
    Tick(70);
    EXPECT_FLOAT_EQ(win.CanvasGroup->Alpha(), 1.0f);
}

TEST_F(WinAtLevelFive, TheAwardsCoinsFlyIntoTheBalanceWhichCountsUpToTheAward) {
    StartLevel();
    ResultView* result = Engine::Service<SceneData>::Get()->FinalStage->MeterBoard->Results[2].Get();
    result->ResultStat.Money = 50;
    Runtime().WinCategoryResultView = result;
    Request(State::Win);
    Tick();
    WinScreen& win = *Ui().WinScreen;
    ASSERT_TRUE(win.Flight);
    CoinFlight& flight = *win.Flight;
    ASSERT_GE(flight.Coins.size(), 2u);
    EXPECT_TRUE(flight.Flying());
    // Counted frame by frame: the balance starts from nothing, never goes down, and ends at the award.
    std::vector<std::string> shown;
    bool coinInTheAir = false;
    // The limit of 300 frames, 5 s, ends the loop even if a coin never lands; the check after it
    // then tells the two endings apart.
    for (int frame = 0; frame < 300 && flight.Flying(); ++frame) {
        Tick();
        // Stores a text only when it differs from the last one, so the list holds the steps of the
        // count and not one entry per frame.
        if (shown.empty() || shown.back() != win.TotalMoneyLabel->text) shown.push_back(win.TotalMoneyLabel->text);
        for (const auto& coin : flight.Coins) coinInTheAir = coinInTheAir || coin->GetGameObject().ActiveInHierarchy();
    }
    EXPECT_FALSE(flight.Flying()) << "the coins never landed";
    EXPECT_TRUE(coinInTheAir) << "no coin was ever seen";
    EXPECT_EQ(flight.Landed(), flight.Coins.size());
    ASSERT_GE(shown.size(), 3u) << "the balance did not count up";
    // Entry 0 is the text from before the count begins, so the zero is the second entry. That is
    // also why at least three are required: the old text, the zero and the award.
    EXPECT_EQ(shown[1], "<sprite=0>0");
    EXPECT_EQ(shown.back(), "<sprite=0>50");
    for (const auto& coin : flight.Coins) EXPECT_FALSE(coin->GetGameObject().ActiveInHierarchy()) << "a coin stays after landing";
    // The last landing punches the balance counter, which needs these frames to return to its
    // size.
    Tick(30);
    EXPECT_FLOAT_EQ(flight.To->GetTransform().LocalScale().x, 1.0f) << "the counter settles after its punch";
}

TEST_F(WinAtLevelFive, TheNextButtonLoadsTheAdvancedLevel) {
    // The win advances the stored level from 4 to 5, and 5 % 2 = 1 picks CoreTestLevel. Without
    // the advance, 4 % 2 = 0 would pick Boot, so the order of the two names matters.
    StaticData::Asset()->Scenes = {"Boot", "CoreTestLevel"};
    StartLevel();
    Runtime().WinCategoryResultView = Engine::Service<SceneData>::Get()->FinalStage->MeterBoard->Results[0].Get();
    Request(State::Win);
    Tick();
    Ui().WinScreen->NextLevel->Click();
    // The click only leaves a scene load pending. No frame runs after it, so the name can be read
    // before the load happens.
    EXPECT_EQ(Engine().PendingSceneLoad(), "CoreTestLevel") << "level 5 of a two-scene list is the second scene";
}

TEST_F(StateMachine, AStateOutOfRangeIsReportedAndTheLoopGoesOn) {
    StartLevel();
    Engine::Log::Capture log;
    Request(static_cast<State>(7));
    Tick();
    // The value is stored although no state matches it. The event is still consumed, as the count
    // below shows, so it is not handled again and the next request works as usual.
    EXPECT_EQ(static_cast<int>(Runtime().State), 7);
    EXPECT_TRUE(log.Contains("new state: 7"));
    EXPECT_TRUE(log.Contains("state out of range: 7"));
    EXPECT_EQ(World().Count<ChangeStateEvent>(), 0u);
    Request(State::Playing);
    Tick();
    EXPECT_EQ(Runtime().State, State::Playing);
}

TEST_F(StateMachine, PlayingGivesEveryCharacterTheStartSpeed) {
    StartLevel();
    Engine::Ecs::World& world = World();
    // Asking a new entity for the component adds it, so this creates the entity and its spawn
    // event together. The Tick after it turns the event into a second character.
    world.Get<SpawnCharacterEvent>(world.NewEntity()) = {0, 1, false};
    Tick();
    ASSERT_EQ(world.Count<CharacterRef>(), 2u);
    // A speed other than the start speed, so that Playing has to overwrite an existing component
    // as well as add missing ones.
    world.Get<Moving>(PlayerEntity()).Speed = 1.0f;  // one that already moves
    Request(State::Playing);
    Tick();
    EXPECT_EQ(world.Count<Moving>(), 2u);
    Engine::Ecs::Filter<Engine::Ecs::Inc<CharacterRef, Moving>> movers(world);
    for (Engine::Ecs::Entity e : movers) EXPECT_FLOAT_EQ(movers.Get<Moving>(e).Speed, StaticData::Asset()->StartSpeed);
}

TEST_F(StateMachine, FinalSequenceHidesTheGameScreenAndTheRunningCamera) {
    StartLevel();
    Request(State::Playing);
    Tick();
    Request(State::FinalSequence);
    Tick();
    EXPECT_FALSE(Shown(Ui().GameScreen.Get()));
    EXPECT_FALSE(Engine::Service<SceneData>::Get()->VirtualCamera->GetGameObject().ActiveSelf());
    // Going back to None must undo the hiding of the camera, or the next run would start without
    // it.
    Request(State::None);
    Tick();
    EXPECT_TRUE(Engine::Service<SceneData>::Get()->VirtualCamera->GetGameObject().ActiveSelf());
}

TEST_F(StateMachine, LeavingTheLevelStopsItsTweensWithoutCompletingThem) {
    StartLevel();
    bool completed = false;
    // A two second tween with only one frame run afterwards: it cannot finish by itself, so the
    // callback would fire only if the teardown completed it.
    Engine::Tweens::LocalMoveY(Player()->GetTransform(), 5.0f, 2.0f).OnComplete([&completed] { completed = true; });
    // Kept only to compare with the service slot while the level is open. The scene change
    // destroys the world, so the pointer must not be followed after that.
    Engine::Ecs::World* world = &World();
    EXPECT_EQ(Engine::Service<Engine::Ecs::World>::Get(), world);
    Engine().RequestSceneLoad("Boot");
    Tick();
    EXPECT_EQ(Engine::TweenManager::Instance().ActiveCount(), 0u);
    EXPECT_FALSE(completed);
    EXPECT_EQ(Engine::Service<Engine::Ecs::World>::Get(), nullptr) << "no slot points at the destroyed world";
}

}  // namespace
