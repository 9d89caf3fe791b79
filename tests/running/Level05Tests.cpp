// The fifth level as shipped, played in-process by a bot with a finger-speed limit: a runner
// steered for the brains, around both saws and into the right panel reaches the final stage with
// the crown and wins; one left on the centre line fails the doors, loses its head to the first
// saw and loses the level.
#include <algorithm>
#include <cmath>
#include <optional>

#include "LevelFixture.h"
#include "core/SceneData.h"
#include "obstacles/doors/Door.h"
#include "obstacles/final/FinalStage.h"
#include "core/HatView.h"
#include "obstacles/saws/HeadSawObstacle.h"
#include "obstacles/gates/MathAnswer.h"
#include "obstacles/gates/MathObstacle.h"
#include "obstacles/final/ResultView.h"
#include "platform/engine/Random.h"

namespace RunningTests {
namespace {

using Pellwick::State;

constexpr Engine::Vector2 kLevel05PlayArea{270, 520};
constexpr int kLevel05MaxFrames = 60 * 40;  // the run and the measuring take about 25 s
// How fast the bot's finger moves the runner across the road, units a second: a quick swipe.
constexpr float kLevel05SteerSpeed = 10.0f;

/// One stretch of the intended line: up to world z `until`, aim at lateral offset `x`; a stretch
/// without `x` aims at the right panel of the math gate.
struct Level05Stretch {
    float until;
    std::optional<float> x;
};

// The line a careful player takes: the slalom of +2s, the arc of +2s to the left lane past the
// first saw to the crown, the +5 lane, the centre through the door and onto the jump pad, the
// second slalom, the +2s to the right past the second saw, both +5s, the centre +2s, the right
// panel, the +5s after it.
const Level05Stretch kLevel05GoodLine[] = {
    {9.0f, -1.4f},   {12.0f, 1.4f},   {15.0f, -1.4f},  {18.0f, 1.4f},  {30.0f, 0.0f},
    {32.0f, -0.6f},  {49.0f, -1.5f},  {61.0f, 1.4f},   {74.0f, 0.0f},  {87.0f, 1.4f},
    {89.8f, -1.4f},  {92.6f, 1.4f},   {95.4f, -1.4f},  {98.2f, 1.4f},  {112.0f, 1.5f},
    {119.0f, -1.4f}, {123.0f, 1.4f},  {142.0f, 0.0f},  {148.0f, std::nullopt}, {1e9f, 0.0f},
};

/// Whether `wanted` appears in `played` in this order (other sounds may come between).
::testing::AssertionResult SoundsInOrder(const std::vector<std::string>& played, const std::vector<std::string>& wanted) {
    auto at = played.begin();
    for (const std::string& name : wanted) {
        at = std::find(at, played.end(), name);
        if (at == played.end()) {
            std::string all;
            for (const auto& p : played) all += p + " ";
            return ::testing::AssertionFailure() << "no \"" << name << "\" in order among: " << all;
        }
        ++at;
    }
    return ::testing::AssertionSuccess();
}

std::size_t CountOf(const std::vector<std::string>& played, std::string_view name) {
    return static_cast<std::size_t>(std::count(played.begin(), played.end(), name));
}

struct Level05Outcome {
    int frames = 0;
    int heldFrames = 0;  // frames a door or a gate held the runner
    bool cut = false;
    bool reachedSecondRoute = false;
    float highestIQ = 0;
};

class Level05 : public LevelRun {
protected:
    void OpenLevel() {
        Engine::Random::Seed(5);
        Open("Classic05");
        Tick(2);
        Engine::Scene& scene = LevelScene();
        for (const auto& object : scene.Objects()) {
            if (auto* door = object->GetComponent<Pellwick::Door>()) doors.push_back(door);
            if (auto* saw = object->GetComponent<Pellwick::HeadSawObstacle>()) saws.push_back(saw);
        }
        Engine::GameObject* gateObject = scene.Find("MathGate1");
        ASSERT_NE(gateObject, nullptr);
        gate = gateObject->GetComponent<Pellwick::MathObstacle>();
        ASSERT_NE(gate, nullptr);
        Engine::GameObject* crownObject = scene.Find("HatCrown");
        ASSERT_NE(crownObject, nullptr);
        crown = crownObject->GetComponent<Pellwick::HatView>();
        ASSERT_NE(crown, nullptr);
        Engine::GameObject* secondObject = scene.Find("Route2");
        ASSERT_NE(secondObject, nullptr);
        second = secondObject->GetComponent<Engine::SplineComputer>();
        ASSERT_NE(second, nullptr);
        ASSERT_EQ(doors.size(), 3u);
        ASSERT_EQ(saws.size(), 2u);
    }

    void Press() {
        pointer.Down(kLevel05PlayArea);
        Tick();
        pointer.Up(kLevel05PlayArea);
        Tick();
    }

    float RightPanelX() const {
        for (const auto& answer : gate->Answers) {
            if (answer->IsCorrect) return answer->GetTransform().Position().x;
        }
        ADD_FAILURE() << "the gate has no right panel";
        return 0;
    }

    /// Runs until the game is won or lost (or the frame limit), steering along `line` when given;
    /// without a line the runner is never steered.
    Level05Outcome Run(const Level05Stretch* line, std::size_t stretches) {
        Level05Outcome outcome;
        const float dt = 1.0f / 60.0f;
        for (; outcome.frames < kLevel05MaxFrames; ++outcome.frames) {
            Tick();
            if (RunData().State == State::Win || RunData().State == State::Lose) break;
            Engine::Ecs::World& world = World();
            const Engine::Ecs::Entity e = PlayerEntity();
            if (world.Has<Pellwick::Taken>(e)) outcome.highestIQ = std::max(outcome.highestIQ, world.Get<Pellwick::Taken>(e).value);
            if (world.Has<Pellwick::Stopped>(e)) ++outcome.heldFrames;
            outcome.cut = outcome.cut || world.Has<Pellwick::HeadCutted>(e);
            if (!world.Has<Pellwick::SplinePosition>(e) || !world.Has<Pellwick::SplineRef>(e)) continue;
            outcome.reachedSecondRoute = outcome.reachedSecondRoute || world.Get<Pellwick::SplineRef>(e).value.Get() == second;
            // A finger cannot steer a runner that a door or a gate holds.
            if (line == nullptr || world.Has<Pellwick::NonControllable>(e) || world.Has<Pellwick::Stopped>(e)) continue;
            const float z = Player()->GetTransform().Position().z;
            const Level05Stretch* stretch = line;
            while (stretch + 1 < line + stretches && z >= stretch->until) ++stretch;
            const float aim = stretch->x ? *stretch->x : RightPanelX();
            float& x = world.Get<Pellwick::SplinePosition>(e).X;
            const float step = kLevel05SteerSpeed * dt;
            x += std::clamp(aim - x, -step, step);
        }
        return outcome;
    }

    std::vector<Pellwick::Door*> doors;
    std::vector<Pellwick::HeadSawObstacle*> saws;
    Pellwick::MathObstacle* gate = nullptr;
    Pellwick::HatView* crown = nullptr;
    Engine::SplineComputer* second = nullptr;
};

TEST_F(Level05, TheGoodLinePassesEveryDoorDodgesBothSawsAndWinsWearingTheCrown) {
    Engine::Log::Capture log;
    ASSERT_NO_FATAL_FAILURE(OpenLevel());
    Press();
    const Level05Outcome run = Run(kLevel05GoodLine, std::size(kLevel05GoodLine));

    ASSERT_EQ(RunData().State, State::Win) << "after " << run.frames << " frames, state " << Pellwick::ToString(RunData().State);
    EXPECT_FALSE(run.cut) << "a saw cut the head on the good line";
    for (const Pellwick::HeadSawObstacle* saw : saws) EXPECT_FALSE(saw->Cuted()) << saw->GetGameObject().Name();
    for (const Pellwick::Door* door : doors) {
        EXPECT_FALSE(door->Collider->Enabled()) << door->GetGameObject().Name() << " was never reached";
    }
    EXPECT_EQ(log.Count("Door collision"), doors.size());
    // Brains before the first door, two doors opening, the jump pad, the third door, the right
    // panel, the win.
    const std::vector<std::string> played = Sound().Played();
    EXPECT_TRUE(SoundsInOrder(played, {"music", "CollectableTaken", "HeadGrow", "DoorPassed", "DoorPassed", "Jump",
                                       "DoorPassed", "RightAnswer", "Win"}));
    EXPECT_EQ(CountOf(played, "DoorPassed"), doors.size());
    EXPECT_EQ(CountOf(played, "DoorBlocked") + CountOf(played, "SawCut") + CountOf(played, "WrongAnswer") +
                  CountOf(played, "Lose"),
              0u);
    EXPECT_EQ(played.back(), "Win");
    int broken = 0;
    for (const auto& answer : gate->Answers) broken += answer->Destroyed->ActiveSelf() && answer->IsCorrect ? 1 : 0;
    EXPECT_EQ(broken, 1) << "the right panel was not broken";
    // Only the gate holds the runner (one panel strike, 0.8 s): every door opens for it.
    EXPECT_GT(run.heldFrames, 0);
    EXPECT_LT(run.heldFrames, 60) << "held for longer than one panel strike";
    const Engine::Ecs::Entity e = PlayerEntity();
    ASSERT_TRUE(World().Has<Pellwick::Hat>(e)) << "the crown on the safe lane was not taken";
    EXPECT_EQ(World().Get<Pellwick::Hat>(e).view.Get(), crown);
    // The brains of the line add up to a head that the board measures in its fourth category or higher.
    ASSERT_NE(RunData().WinCategoryResultView.Get(), nullptr);
    const Pellwick::FinalStage* stage = GameOf().SceneData->FinalStage.Get();
    ASSERT_TRUE(stage != nullptr && stage->MeterBoard.Get() != nullptr);
    const auto& results = stage->MeterBoard->Results;
    const auto reached = std::find(results.begin(), results.end(), RunData().WinCategoryResultView);
    ASSERT_NE(reached, results.end());
    EXPECT_GE(reached - results.begin(), 3) << "IQ " << World().Get<Pellwick::Taken>(e).value;
    for (const Engine::LogLine& line : log.Lines()) {
        if (line.level >= Engine::LogLevel::Warning) ADD_FAILURE() << line.text;
    }
}

TEST_F(Level05, TheCentreLineIsCutFailsTheDoorsAndLoses) {
    ASSERT_NO_FATAL_FAILURE(OpenLevel());
    Press();
    const Level05Outcome run = Run(nullptr, 0);

    EXPECT_EQ(RunData().State, State::Lose) << "after " << run.frames << " frames";
    EXPECT_TRUE(run.cut) << "the first saw hangs over the centre line";
    EXPECT_TRUE(saws[0]->Cuted());
    EXPECT_GT(run.heldFrames, 0) << "no door stopped the runner";
    EXPECT_FALSE(run.reachedSecondRoute) << "a careless runner should not get past the second door";
    EXPECT_LT(run.highestIQ, static_cast<float>(doors.front()->TargetIQ));
    EXPECT_TRUE(World().Has<Pellwick::Dead>(PlayerEntity()));
    EXPECT_FALSE(World().Has<Pellwick::Hat>(PlayerEntity()));
    const std::vector<std::string> played = Sound().Played();
    EXPECT_TRUE(SoundsInOrder(played, {"music", "CollectableTaken", "SawCut", "DoorBlocked", "HeadShrink", "Lose"}));
    EXPECT_EQ(CountOf(played, "Win"), 0u);
    EXPECT_EQ(played.back(), "Lose");
}

}  // namespace
}  // namespace RunningTests
