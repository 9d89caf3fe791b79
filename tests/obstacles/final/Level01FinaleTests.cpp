// The first level played headless with the scripted drag, from the press through the finish, the
// carry and the measuring to the win screen and the next level.
#include "FinaleFixture.h"

namespace FinalTests {
namespace {

const RunningTests::fs::path kDragScript = RunningTests::SourceDir() / "tests/running/fixtures/level01_drag.txt";
constexpr int kFrames = 60 * 30;  // the run takes about 16 s, the finale about 4

class Level01Finale : public FinaleRun {};

TEST_F(Level01Finale, TheScriptedRunEndsInTheWinStateWithTheAwardAndTheNextLevel) {
    Engine::Log::Capture log;
    PlayScript(kDragScript);
    Open("Classic01");
    int frame = 0;
    for (; frame < kFrames && !log.Contains("new state: Win"); ++frame) Tick();
    ASSERT_TRUE(log.Contains("new state: Win")) << "no win after " << frame << " frames; state "
                                                 << Pellwick::ToString(RunData().State);

    EXPECT_EQ(log.Count("new state: Playing"), 1u);
    EXPECT_EQ(log.Count("new state: FinalSequence"), 1u);
    EXPECT_EQ(log.Count("new state: Win"), 1u);
    EXPECT_EQ(Pellwick::Progress::CurrentLevel(), 1);

    // The award is the reached category's money; the best result is its index.
    const Pellwick::ResultView* reached = RunData().WinCategoryResultView.Get();
    ASSERT_NE(reached, nullptr);
    EXPECT_EQ(Pellwick::Progress::SoftCurrency(), reached->ResultStat.Money);
    EXPECT_GT(reached->ResultStat.Money, 0);
    EXPECT_EQ(ReachedIndex(), 0) << "an IQ-1 head reaches the lowest category";
    EXPECT_EQ(Pellwick::Progress::MaxIQ(), 0);

    // The runner stands on the stage facing the final camera, no longer running.
    Pellwick::CharacterView& runner = *Player();
    const Engine::Vector3 at = runner.GetTransform().Position();
    const Engine::Vector3 target = Stage()->FinalPosition->Position();
    EXPECT_NEAR(at.x, target.x, 1e-3f);
    EXPECT_NEAR(at.z, target.z, 1e-3f);
    Engine::Vector3 toCamera = Stage()->FinalCamera->GetTransform().Position() - at;
    toCamera.y = 0;
    EXPECT_GT(glm::dot(glm::normalize(toCamera), runner.GetTransform().Forward()), 0.999f);
    EXPECT_FALSE(RunBool(runner));
    EXPECT_TRUE(Stage()->FinalCamera->GetGameObject().ActiveSelf());

    Pellwick::WinScreen& win = *Engine::Service<Pellwick::UI>::Get()->WinScreen;
    EXPECT_TRUE(win.GetGameObject().ActiveSelf());
    EXPECT_EQ(win.AwardLabel->text, Pellwick::FormatNumber("<sprite=0>{0}", reached->ResultStat.Money));

    // The highlight keeps running; the win is not requested again.
    const Engine::Color before = reached->Renderer->color;
    Tick(20);
    const Engine::Color after = reached->Renderer->color;
    EXPECT_FALSE(before.r == after.r && before.g == after.g && before.b == after.b);
    Tick(240);
    EXPECT_EQ(log.Count("new state: Win"), 1u);

    // The next button opens the level Progress.CurrentLevel names, fresh.
    win.NextLevel->Click();
    Tick(3);
    Pellwick::RuntimeData& next = RunData();
    EXPECT_EQ(next.State, State::None);
    EXPECT_EQ(next.Level, 2) << "the new level reports level 2";
    for (const Engine::LogLine& line : log.Lines()) {
        if (line.level >= Engine::LogLevel::Warning) ADD_FAILURE() << line.text;
    }
}

}  // namespace
}  // namespace FinalTests
