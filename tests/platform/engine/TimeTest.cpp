/*
 * Drives a Runtime frame by frame from a clock moved by hand and checks what the static Time calls
 * report after a Tick. Where real time matters, the clock is moved before the Tick that is meant
 * to see it. With fixed frame time on, the clock no longer affects game time, so the tests of
 * measured frames turn it off. Physics steps are observed through a recorder installed as the hook
 * before the first Tick.
 */
#include <gtest/gtest.h>

#include <vector>

#include "RuntimeFixture.h"

using namespace Engine;
using EngineTest::FakeClock;
using EngineTest::FixedSettings;

namespace {

TEST(Time, FixedFrameTimeMakesGameTimeAFunctionOfTheFrameNumber) {
    FakeClock clock;
    Runtime runtime(FixedSettings(clock, 0.25));
    for (int frame = 1; frame <= 5; ++frame) {
        clock.now += 3.0;  // real time must not matter
        runtime.Tick();
        EXPECT_EQ(Time::FrameCount(), static_cast<std::uint64_t>(frame));
        // Frame 1 starts at game time 0, so the fifth frame reads 4 * 0.25 = 1.0, not 1.25.
        EXPECT_DOUBLE_EQ(Time::GameTime(), 0.25 * (frame - 1));
        EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.25f);
        EXPECT_FLOAT_EQ(Time::SmoothDeltaTime(), 0.25f);
    }
    EXPECT_DOUBLE_EQ(Time::RealTimeSinceStartup(), 15.0);
}

TEST(Time, TimeScaleSlowsGameTimeButNotUnscaledTime) {
    FakeClock clock;
    Runtime runtime(FixedSettings(clock, 0.1));
    runtime.Tick();
    Time::SetTimeScale(0.5f);
    runtime.Tick();
    runtime.Tick();
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.1f);
    // Frame 1 is at 0. The two frames at half speed add 0.05 each, while unscaled time adds the
    // full 0.1 for each.
    EXPECT_NEAR(Time::GameTime(), 0.1, 1e-12);
    EXPECT_NEAR(Time::UnscaledGameTime(), 0.2, 1e-12);
    Time::SetTimeScale(-2.0f);  // a negative scale would run time backwards: it stops instead
    runtime.Tick();
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_NEAR(Time::GameTime(), 0.1, 1e-12);
}

TEST(Time, MeasuredFramesFollowTheRealClockCappedAtTheMaximum) {
    FakeClock clock;
    RuntimeSettings settings;
    settings.headless = false;
    settings.time.useFixedFrameTime = false;
    settings.time.maximumDeltaTime = 0.25;
    settings.realClock = clock.Function();
    Runtime runtime(settings);
    clock.now = 5.0;  // start-up work before the first frame does not count
    runtime.Tick();
    // There is no earlier frame to measure from, so the first one takes fixedFrameTime even though
    // fixed frames are off.
    EXPECT_FLOAT_EQ(Time::DeltaTime(), static_cast<float>(settings.time.fixedFrameTime));
    // Pairs of real seconds passed and frame time expected. Only 2.0 is cut, to 0.25, so game time
    // runs 0.02, 0.12, 0.37, 0.40; the first frame's own delta is not part of the sum.
    const std::vector<std::pair<double, double>> steps = {{0.02, 0.02}, {0.1, 0.1}, {2.0, 0.25}, {0.03, 0.03}};
    double game = 0.0;
    for (const auto& [real, expected] : steps) {
        clock.now += real;
        runtime.Tick();
        game += expected;
        EXPECT_NEAR(Time::DeltaTime(), expected, 1e-6) << real;
        EXPECT_NEAR(Time::GameTime(), game, 1e-9) << real;
    }
    clock.now -= 1.0;  // a clock going back gives an empty frame, not a negative one
    runtime.Tick();
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
}

TEST(Time, SmoothedFrameTimeMovesAFifthOfTheWayEachFrame) {
    FakeClock clock;
    RuntimeSettings settings = FixedSettings(clock);
    settings.time.useFixedFrameTime = false;
    settings.time.fixedFrameTime = 0.1;
    Runtime runtime(settings);
    runtime.Tick();  // first frame: 0.1
    clock.now += 0.2;
    runtime.Tick();
    // 0.1 + (0.2 - 0.1) / 5 = 0.12, and the next frame gives 0.12 + (0.2 - 0.12) / 5 = 0.136.
    EXPECT_NEAR(Time::SmoothDeltaTime(), 0.12, 1e-6);
    clock.now += 0.2;
    runtime.Tick();
    EXPECT_NEAR(Time::SmoothDeltaTime(), 0.136, 1e-6);
}

// Records from within the step because DeltaTime() must read the step length there and the frame
// length outside it.
struct StepRecorder : PhysicsHook {
    std::vector<float> deltas;  // Time::DeltaTime() seen inside each step
    std::vector<std::uint64_t> frames;
    void FixedStep(float dt) override {
        EXPECT_FLOAT_EQ(dt, 0.02f);
        EXPECT_TRUE(Time::InFixedStep());
        deltas.push_back(Time::DeltaTime());
        frames.push_back(Time::FrameCount());
    }
};

TEST(Time, PhysicsStepsKeepPaceWithGameTimeAtFiftyHertz) {
    FakeClock clock;
    Runtime runtime(FixedSettings(clock));
    StepRecorder physics;
    runtime.SetPhysicsHook(&physics);
    runtime.Run(61);  // game time of frame 61: exactly 1 s
    EXPECT_EQ(physics.frames.size(), 50u);
    EXPECT_EQ(physics.frames.front(), 3u);  // 2/60 s is the first game time past one step
    for (float dt : physics.deltas) EXPECT_FLOAT_EQ(dt, 0.02f);
    // After the frame the step's view is undone: DeltaTime() is the frame's 1/60 again, not 0.02.
    EXPECT_FALSE(Time::InFixedStep());
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 1.0f / 60.0f);
}

TEST(Time, ALongFrameRunsAtMostTheStepCapAndDropsTheBacklog) {
    FakeClock clock;
    RuntimeSettings settings = FixedSettings(clock);
    settings.time.useFixedFrameTime = false;
    settings.time.maxFixedStepsPerFrame = 4;
    Runtime runtime(settings);
    StepRecorder physics;
    runtime.SetPhysicsHook(&physics);
    runtime.Tick();
    clock.now += 0.3;  // fifteen steps' worth
    runtime.Tick();
    EXPECT_EQ(physics.frames.size(), 4u);
    clock.now += 0.02;
    runtime.Tick();
    EXPECT_EQ(physics.frames.size(), 5u);  // one more, not the eleven left over
}

// No Runtime is alive here, yet the static calls must answer. The scale rests at 1, even though an
// earlier test left it at 0.
TEST(Time, WithoutAFrameLoopEverythingReadsZero) {
    EXPECT_EQ(Time::FrameCount(), 0u);
    EXPECT_EQ(Time::GameTime(), 0.0);
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

}  // namespace
