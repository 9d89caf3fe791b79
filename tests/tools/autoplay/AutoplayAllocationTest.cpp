// Every shipped level played by the bot, counting each heap allocation the main thread makes in
// each frame after the level's first second. A frame is sorted by what happened in it: a pickup
// (the IQ rose, nothing stopped the runner), effects only (plain running, with sparkles and pops
// playing or ending), or anything else (a door or a gate holding the runner, a cut, the end of the
// run). Pickups and effect frames must take nothing from the heap; the effect pools must have had
// a copy ready for every effect.
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/RuntimeData.h"
#include "platform/engine/Random.h"
#include "running/LevelFixture.h"
#include "support/HeapCounter.h"
#include "tools/autoplay/Autoplay.h"
#include "tools/autoplay/ShippedLevels.h"

namespace ToolsTests {
namespace {

using Pellwick::State;

constexpr int kFramesPerSecond = 60;
constexpr int kMaxFrames = 100 * kFramesPerSecond;

struct FrameKind {
    int frames = 0;
    std::uint64_t allocations = 0;
    int allocatingFrames = 0;
    int firstAllocatingFrame = -1;

    void Add(int frame, std::uint64_t count) {
        ++frames;
        allocations += count;
        if (count == 0) return;
        ++allocatingFrames;
        if (firstAllocatingFrame < 0) firstAllocatingFrame = frame;
    }
};

class LevelAllocations : public RunningTests::LevelRun, public ::testing::WithParamInterface<std::string> {};

TEST_P(LevelAllocations, PickupAndEffectFramesAllocateNothingAfterTheFirstSecond) {
    if (!Engine::Testing::HeapCounting()) GTEST_SKIP() << "this build keeps the sanitizer's allocator";
    Engine::Random::Seed(13);
    Open(GetParam());
    Pellwick::Autoplay bot(Pellwick::Autoplay::Aim::Best);
    UseInput(&bot);

    FrameKind pickups, effects, others;
    int frame = 0;
    State state = RunData().State;
    for (; frame < kMaxFrames; ++frame) {
        const Engine::Ecs::Entity e = PlayerEntity();
        const float iqBefore = World().Has<Pellwick::Taken>(e) ? World().Get<Pellwick::Taken>(e).value : 0.0f;
        const std::uint64_t before = Engine::Testing::ThreadHeapAllocations();
        Tick();
        const std::uint64_t made = Engine::Testing::ThreadHeapAllocations() - before;
        const State now = RunData().State;
        if (now == State::Win || now == State::Lose) break;
        const float iq = World().Has<Pellwick::Taken>(e) ? World().Get<Pellwick::Taken>(e).value : 0.0f;
        const bool held = World().Has<Pellwick::Stopped>(e) || World().Has<Pellwick::NonControllable>(e);
        const bool cutting = World().Has<Pellwick::SplitingInProcess>(e) || World().Has<Pellwick::HeadCutted>(e);
        const bool steady = now == State::Playing && state == State::Playing && !held && !cutting;
        state = now;
        if (frame < kFramesPerSecond) continue;
        if (steady && iq > iqBefore) {
            pickups.Add(frame, made);
        } else if (steady && iq == iqBefore) {
            effects.Add(frame, made);
        } else {
            others.Add(frame, made);
        }
    }
    std::printf("[ level ] %s: %d frames; pickups %d frames, %llu allocations; effects %d frames, %llu; "
                "other %d frames, %llu (%d allocating)\n",
                GetParam().c_str(), frame, pickups.frames, static_cast<unsigned long long>(pickups.allocations), effects.frames,
                static_cast<unsigned long long>(effects.allocations), others.frames,
                static_cast<unsigned long long>(others.allocations), others.allocatingFrames);

    EXPECT_EQ(RunData().State, State::Win) << "the bot plays the level to its end";
    EXPECT_GT(pickups.frames, 0) << "the bot took pickups";
    EXPECT_EQ(RunData().Effects.Misses(), 0u) << "an effect found no ready copy";
    EXPECT_EQ(pickups.allocations, 0u) << "in " << pickups.allocatingFrames << " pickup frames, the first at frame "
                                       << pickups.firstAllocatingFrame;
    EXPECT_EQ(effects.allocations, 0u) << "in " << effects.allocatingFrames << " effect frames, the first at frame "
                                       << effects.firstAllocatingFrame;
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelAllocations, ::testing::ValuesIn(ShippedLevels()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace ToolsTests
