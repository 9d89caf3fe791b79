// The fourth level's math gates in the shipped content: each draws a question and one right panel
// when the level opens, and a runner that picks the right panels runs through all three to the
// final stage keeping its IQ, while one that picks a wrong panel dies at the first gate.
#include <cstdio>

#include "../../running/LevelFixture.h"
#include "obstacles/gates/MathObstacle.h"
#include "platform/engine/Random.h"

namespace MathTests {
namespace {

using Pellwick::State;

constexpr Engine::Vector2 kPlayArea{270, 520};
constexpr int kMaxFrames = 1800;  // 30 s at 60 frames a second; the run takes about 18

class Level04 : public RunningTests::LevelRun {
protected:
    void OpenLevel() {
        Engine::Random::Seed(11);
        Open("Classic04");
        Tick(2);
        for (const char* name : {"MathGate1", "MathGate2", "MathGate3"}) {
            Engine::GameObject* object = LevelScene().Find(name);
            ASSERT_NE(object, nullptr) << name;
            gates.push_back(object->GetComponent<Pellwick::MathObstacle>());
            ASSERT_NE(gates.back(), nullptr) << name;
        }
    }

    void Press() {
        pointer.Down(kPlayArea);
        Tick();
        pointer.Up(kPlayArea);
        Tick();
    }

    /// World X of the panel of `gate` that is right (or the first wrong one).
    static float PanelX(const Pellwick::MathObstacle& gate, bool right) {
        for (const auto& answer : gate.Answers) {
            if (answer->IsCorrect == right) return answer->GetTransform().Position().x;
        }
        return 0;
    }

    /// Steers straight at the chosen panel of the next gate ahead until the run ends (final stage,
    /// win or lose) or the frame limit; returns the frames run.
    int RunChoosing(bool right, std::vector<int>& stoppedAtGate) {
        stoppedAtGate.assign(gates.size(), 0);
        int frame = 0;
        for (; frame < kMaxFrames; ++frame) {
            Tick();
            Engine::Ecs::Entity e = PlayerEntity();
            Engine::Ecs::World& world = World();
            const float z = Player()->GetTransform().Position().z;
            for (std::size_t g = 0; g < gates.size(); ++g) {
                if (z > gates[g]->GetTransform().Position().z + 0.5f) continue;
                if (world.Has<Pellwick::Stopped>(e)) ++stoppedAtGate[g];
                if (world.Has<Pellwick::SplinePosition>(e)) world.Get<Pellwick::SplinePosition>(e).X = PanelX(*gates[g], right);
                break;
            }
            if (RunData().State >= State::FinalSequence) break;  // FinalSequence, Win or Lose
        }
        return frame;
    }

    std::vector<Pellwick::MathObstacle*> gates;
};

TEST_F(Level04, EveryGateDrawsAQuestionWithOneRightPanel) {
    OpenLevel();
    for (const Pellwick::MathObstacle* gate : gates) {
        int first = 0, second = 0;
        char sign = 0;
        ASSERT_EQ(std::sscanf(gate->Question->text.c_str(), "%d%c%d=?", &first, &sign, &second), 3) << gate->Question->text;
        const float right = gate->GetCorrectAnswer(first, second);
        int rightPanels = 0;
        for (const auto& answer : gate->Answers) {
            ASSERT_TRUE(answer);
            if (answer->IsCorrect) {
                ++rightPanels;
                EXPECT_EQ(answer->Answer->text, Pellwick::AnswerText(right));
            } else {
                EXPECT_NE(answer->Answer->text, Pellwick::AnswerText(right));
            }
        }
        EXPECT_EQ(rightPanels, 1) << gate->GetGameObject().Name();
    }
}

TEST_F(Level04, RightPanelsAllTheWayToTheFinalStage) {
    Engine::Log::Capture log;
    OpenLevel();
    Press();
    std::vector<int> stopped;
    const int frames = RunChoosing(true, stopped);
    EXPECT_TRUE(RunData().State == State::FinalSequence || RunData().State == State::Win)
        << "not at the final stage after " << frames << " frames, state " << Pellwick::ToString(RunData().State);
    for (std::size_t g = 0; g < gates.size(); ++g) {
        EXPECT_GT(stopped[g], 0) << "the runner was not stopped at gate " << g + 1;
        int broken = 0;
        for (const auto& answer : gates[g]->Answers) broken += answer->Destroyed->ActiveSelf() ? 1 : 0;
        EXPECT_EQ(broken, 1) << "gate " << g + 1;
    }
    EXPECT_FLOAT_EQ(World().Get<Pellwick::Taken>(PlayerEntity()).value, 1.0f);
    for (const Engine::LogLine& line : log.Lines()) {
        if (line.level >= Engine::LogLevel::Warning) ADD_FAILURE() << line.text;
    }
}

TEST_F(Level04, WrongPanelAtTheFirstGateLosesTheLevel) {
    OpenLevel();
    Press();
    std::vector<int> stopped;
    const int frames = RunChoosing(false, stopped);
    EXPECT_EQ(RunData().State, State::Lose) << "after " << frames << " frames";
    EXPECT_GT(stopped[0], 0);
    EXPECT_EQ(stopped[1], 0);
    EXPECT_TRUE(World().Has<Pellwick::Dead>(PlayerEntity()));
    EXPECT_FLOAT_EQ(World().Get<Pellwick::Taken>(PlayerEntity()).value, 0.0f);
    EXPECT_LT(Player()->GetTransform().Position().z, gates[0]->GetTransform().Position().z);
}

}  // namespace
}  // namespace MathTests
