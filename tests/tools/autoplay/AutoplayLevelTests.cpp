// Every shipped level played headless to its end: by the bot aiming to win (it must win, within
// 30 to 60 s of running, on the category the level is tuned for), by the bot taking every wrong
// choice (it must lose), and left on the centre line without steering (it must do worse than the
// bot: each level has a choice that matters).
#include <algorithm>
#include <cstdio>
#include <map>

#include "core/SceneData.h"
#include "obstacles/doors/Door.h"
#include "obstacles/final/FinalStage.h"
#include "obstacles/gates/MathAnswer.h"
#include "obstacles/gates/MathObstacle.h"
#include "obstacles/final/MeterBoard.h"
#include "obstacles/final/ResultView.h"
#include "platform/physics/PrimitiveColliders.h"
#include "running/LevelFixture.h"
#include "tools/autoplay/ShippedLevels.h"
#include "tools/autoplay/Autoplay.h"
#include "platform/engine/Random.h"

namespace ToolsTests {
namespace {

using Pellwick::State;

constexpr int kMaxFrames = 60 * 100;

/// The meter-board category the bot's line reaches on each level (index on the board, from 0).
const std::map<std::string, int> kBotCategory = {
    {"Level01", 2}, {"Level02", 3}, {"Level03", 3}, {"Level04", 3},  {"Level05", 4},  {"Level06", 4},
    {"Level07", 4}, {"Level08", 5}, {"Level09", 5}, {"Level10", 5}, {"Level11", 6}, {"Level12", 6},
};

struct Outcome {
    State state = State::None;
    float runSeconds = 0;  // from the start of the run to the finish line (or the loss)
    int category = -1;
    int award = 0;
    float iq = 0;
    int cuts = 0;
    int bangs = 0;  // doors that stopped the runner
    std::string doors;  // "IQ at door: target" for each door met
};

/// Taps once to start the run and never steers.
class TapOnly final : public Engine::InputSource {
public:
    void Poll(double, Engine::Input& input) override {
        if (_tapped) return;
        const Engine::Vector2 at(0.5f * static_cast<float>(input.ScreenWidth()), 0.46f * static_cast<float>(input.ScreenHeight()));
        input.FeedPointerDown(at);
        input.FeedPointerUp(at);
        _tapped = true;
    }

private:
    bool _tapped = false;
};

class LevelPlay : public RunningTests::LevelRun, public ::testing::WithParamInterface<std::string> {
protected:
    Outcome Play(Engine::InputSource& source) {
        Outcome outcome;
        Engine::Random::Seed(13);
        Open(GetParam());
        Tick(2);
        UseInput(&source);
        int running = 0;
        bool cut = false;
        bool stopped = false;
        int stops = 0;
        std::vector<Pellwick::Door*> armed;
        for (const auto& object : LevelScene().Objects()) {
            if (auto* door = object->GetComponent<Pellwick::Door>()) armed.push_back(door);
        }
        for (int frame = 0; frame < kMaxFrames; ++frame) {
            Tick();
            const State state = RunData().State;
            if (state == State::Playing) ++running;
            const Engine::Ecs::Entity e = PlayerEntity();
            if (World().Has<Pellwick::Taken>(e) && state == State::Playing) outcome.iq = World().Get<Pellwick::Taken>(e).value;
            const bool cutNow = World().Has<Pellwick::HeadCutted>(e);
            if (cutNow && !cut) ++outcome.cuts;
            cut = cutNow;
            const bool stoppedNow = World().Has<Pellwick::Stopped>(e);
            if (stoppedNow && !stopped) ++stops;
            stopped = stoppedNow;
            for (Pellwick::Door*& door : armed) {
                if (door != nullptr && !door->Collider->Enabled()) {
                    outcome.doors += " " + std::to_string(static_cast<int>(outcome.iq)) + ">" + std::to_string(door->TargetIQ) + "?";
                    door = nullptr;
                }
            }
            if (state == State::Win || state == State::Lose) break;
        }
        outcome.state = RunData().State;
        // Every gate stops the runner once, for its strike; any other stop is a door's bang.
        int gates = 0;
        for (const auto& object : LevelScene().Objects()) {
            if (const auto* gate = object->GetComponent<Pellwick::MathObstacle>()) {
                for (const auto& answer : gate->Answers) gates += answer && answer->Destroyed && answer->Destroyed->ActiveSelf() ? 1 : 0;
            }
        }
        outcome.bangs = stops - gates;
        outcome.runSeconds = static_cast<float>(running) / 60.0f;
        if (const Pellwick::ResultView* view = RunData().WinCategoryResultView.Get()) {
            const auto& results = GameOf().SceneData->FinalStage->MeterBoard->Results;
            outcome.category = static_cast<int>(std::find(results.begin(), results.end(), RunData().WinCategoryResultView) - results.begin());
            outcome.award = view->ResultStat.Money;
        }
        return outcome;
    }

    static std::string Describe(const Outcome& o) {
        char line[160];
        std::snprintf(line, sizeof line, "%s after %.1f s, IQ %.1f, category %d ($%d), %d cut(s), %d door bang(s)",
                      std::string(Pellwick::ToString(o.state)).c_str(), o.runSeconds, o.iq, o.category, o.award, o.cuts, o.bangs);
        return line + std::string(", doors") + o.doors;
    }
};

TEST(ShippedLevelList, EveryLevelHasTheCategoryItsBestLineReaches) {
    const std::vector<std::string> levels = ShippedLevels();
    ASSERT_GE(levels.size(), 12u);
    for (const std::string& level : levels) EXPECT_TRUE(kBotCategory.count(level)) << level;
}

TEST_P(LevelPlay, TheBotWinsOnItsCategoryAfterThirtyToSixtySecondsOfRunning) {
    Engine::Log::Capture log;
    Pellwick::Autoplay bot(Pellwick::Autoplay::Aim::Best);
    const Outcome run = Play(bot);
    std::printf("[ level ] %s bot: %s\n", GetParam().c_str(), Describe(run).c_str());
    ASSERT_EQ(run.state, State::Win) << Describe(run);
    EXPECT_EQ(run.cuts, 0) << "the bot ran into a saw";
    EXPECT_EQ(run.bangs, 0) << "a door held the bot: its line should open every door";
    EXPECT_GE(run.runSeconds, 30.0f);
    EXPECT_LE(run.runSeconds, 60.0f);
    const auto expected = kBotCategory.find(GetParam());
    ASSERT_NE(expected, kBotCategory.end());
    EXPECT_EQ(run.category, expected->second) << Describe(run);
    for (const Engine::LogLine& line : log.Lines()) {
        if (line.level >= Engine::LogLevel::Warning) ADD_FAILURE() << line.text;
    }
}

TEST_P(LevelPlay, TheBotTakingEveryWrongChoiceLoses) {
    Pellwick::Autoplay bot(Pellwick::Autoplay::Aim::Wrong);
    const Outcome run = Play(bot);
    std::printf("[ level ] %s wrong: %s\n", GetParam().c_str(), Describe(run).c_str());
    EXPECT_EQ(run.state, State::Lose) << Describe(run);
}

TEST_P(LevelPlay, TheCentreLineWithoutSteeringDoesWorseThanTheBot) {
    TapOnly tap;
    const Outcome run = Play(tap);
    std::printf("[ level ] %s centre: %s\n", GetParam().c_str(), Describe(run).c_str());
    ASSERT_TRUE(run.state == State::Win || run.state == State::Lose) << Describe(run);
    const auto expected = kBotCategory.find(GetParam());
    ASSERT_NE(expected, kBotCategory.end());
    if (run.state == State::Win) {
        EXPECT_LT(run.category, expected->second) << Describe(run);
    }
}

// Levels where a half door (a way around on the other half of the road) waits for the line that
// took the risks before it, with the door's target: the bot opens it, a line that goes around
// every door pays for the way around.
const std::map<std::string, int> kHalfDoors = {{"Level05", 35}, {"Level09", 70}, {"Level11", 80}, {"Level12", 30}};

class DoorChoice : public LevelPlay {};

TEST_P(DoorChoice, TheBotOpensTheHalfDoorAndGoingAroundItPaysLess) {
    const int target = kHalfDoors.at(GetParam());
    Pellwick::Autoplay bot(Pellwick::Autoplay::Aim::Best);
    const Outcome run = Play(bot);
    int halfDoors = 0;
    for (const auto& object : LevelScene().Objects()) {
        const auto* door = object->GetComponent<Pellwick::Door>();
        const auto* box = door ? dynamic_cast<const Engine::BoxCollider*>(door->Collider.Get()) : nullptr;
        if (box && door->TargetIQ == target && box->Size().x < 3.0f) ++halfDoors;
    }
    ASSERT_EQ(halfDoors, 1) << GetParam() << " has no half door of IQ " << target;
    const std::string mark = ">" + std::to_string(target) + "?";
    const std::size_t met = run.doors.find(mark);
    ASSERT_NE(met, std::string::npos) << "the bot did not open the half door: " << Describe(run);
    const std::size_t from = run.doors.rfind(' ', met);
    EXPECT_GT(std::stoi(run.doors.substr(from + 1, met - from - 1)), target) << Describe(run);
    EXPECT_EQ(run.bangs, 0) << Describe(run);

    Pellwick::Autoplay shy(Pellwick::Autoplay::Aim::Doorless);
    const Outcome around = Play(shy);
    std::printf("[ level ] %s bot %.0f, around the doors %.0f: %s\n", GetParam().c_str(), run.iq, around.iq, Describe(around).c_str());
    ASSERT_EQ(around.state, State::Win) << Describe(around);
    EXPECT_EQ(around.doors.find(mark), std::string::npos) << "the doorless line opened the half door: " << Describe(around);
    EXPECT_LE(around.iq, run.iq - 3.0f) << "going around cost nothing: " << Describe(around);
}

INSTANTIATE_TEST_SUITE_P(HalfDoors, DoorChoice, ::testing::Values("Level05", "Level09", "Level11", "Level12"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

INSTANTIATE_TEST_SUITE_P(Shipped, LevelPlay, ::testing::ValuesIn(ShippedLevels()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace ToolsTests
