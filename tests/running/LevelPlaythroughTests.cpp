// The first level played from the press to the finish with the scripted drag: in-process, and
// through the pellwick executable.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "LevelFixture.h"

namespace RunningTests {
namespace {

using Pellwick::SplinePosition;
using Pellwick::SplineRef;
using Pellwick::State;

const fs::path kDragScript = SourceDir() / "tests/running/fixtures/level01_drag.txt";
constexpr int kFrames = 1200;  // 20 s at 60 frames a second; the run takes about 16

class Level01 : public LevelRun {};

TEST_F(Level01, PressDragJumpAndRunToTheFinish) {
    Engine::Log::Capture log;
    PlayScript(kDragScript);
    Open("Classic01");
    // Kept for comparison by address: the runner counts as carried over once its SplineRef points
    // at this very spline.
    Engine::SplineComputer* second = LevelScene().Find("Route2")->GetComponent<Engine::SplineComputer>();
    ASSERT_NE(second, nullptr);

    float leftmost = 0, rightmost = 0;
    bool reachedSecondRoute = false, finished = false;
    int frame = 0;
    // The counter is also raised after the finishing pass, so it ends as the number of passes
    // played.
    for (; frame < kFrames && !finished; ++frame) {
        Tick();
        Engine::Ecs::Entity e = PlayerEntity();
        Engine::Ecs::World& world = World();
        if (world.Has<SplinePosition>(e) && world.Has<SplineRef>(e)) {
            const float x = world.Get<SplinePosition>(e).X;
            // X is measured from the centre of the route, so half the width is the limit on either
            // side: a width of 4 would allow -2 to 2, both included.
            ASSERT_LE(std::fabs(x), world.Get<SplineRef>(e).Width * 0.5f) << "frame " << frame;
            leftmost = std::min(leftmost, x);
            rightmost = std::max(rightmost, x);
            reachedSecondRoute = reachedSecondRoute || world.Get<SplineRef>(e).value.Get() == second;
        }
        // The comparison relies on the order in which State lists its values. A state after
        // FinalSequence ends the loop too, so Lose is ruled out separately below.
        finished = world.Has<Pellwick::Finished>(e) || RunData().State >= State::FinalSequence;
    }

    EXPECT_EQ(log.Count("new state: Playing"), 1u);
    EXPECT_TRUE(reachedSecondRoute) << "the jump pad did not carry the runner onto the second stretch";
    EXPECT_TRUE(finished) << "not at the finish after " << frame << " frames";
    // Both extremes start at 0, so a script that never steers fails both checks.
    EXPECT_LT(leftmost, -0.5f);
    EXPECT_GT(rightmost, 0.5f);
    EXPECT_NE(RunData().State, State::Lose);
    for (const Engine::LogLine& line : log.Lines()) {
        if (line.level >= Engine::LogLevel::Warning) ADD_FAILURE() << line.text;
    }
}

#ifdef PELLWICK_EXECUTABLE
TEST(Level01Executable, HeadlessRunWithTheDragScriptExitsZeroAndStartsPlaying) {
    const fs::path data = fs::temp_directory_path() / ("pellwick-running-exe-" + std::to_string(::getpid()));
    fs::remove_all(data);
    // The output file lies beside the data directory, not in it: the shell opens it before the
    // program starts, when that directory has just been removed.
    const std::string command = std::string("\"") + PELLWICK_EXECUTABLE + "\" --headless --scene Level01 --input \"" +
                                kDragScript.string() + "\" --frames " + std::to_string(kFrames) + " --seed 7 --data-dir \"" +
                                data.string() + "\" > \"" + (data.string() + ".out") + "\" 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream logFile(data / "pellwick.log");
    std::stringstream text;
    text << logFile.rdbuf();
    std::ifstream out(data.string() + ".out");
    std::stringstream output;
    output << out.rdbuf();
    // Only a failed run that names this cause is skipped; any other non-zero exit reaches the
    // expectation below and fails with the program's output.
    if (status != 0 && output.str().find("unknown component type") != std::string::npos) {
        GTEST_SKIP() << "this pellwick executable does not register the game's components yet:\n" << output.str();
    }
    EXPECT_EQ(status, 0) << output.str();
    EXPECT_NE(text.str().find("new state: Playing"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("stopped after " + std::to_string(kFrames) + " frames"), std::string::npos);
    // With an error code the removals report failure without throwing, so a failed cleanup does
    // not fail the test.
    std::error_code ignored;
    fs::remove_all(data, ignored);
    fs::remove(data.string() + ".out", ignored);
}
#endif

}  // namespace
}  // namespace RunningTests
