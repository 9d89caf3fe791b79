// Every shipped level played by the bot, counting each heap allocation the main thread makes in
// each frame after the level's first second. A frame is sorted by what happened in it: a pickup
// (the IQ rose, nothing stopped the runner), effects only (plain running, with sparkles and pops
// playing or ending), or anything else (a door or a gate holding the runner, a cut, the end of the
// run, an event written to the SDK's event log, a jump). Pickups and effect frames must take nothing
// from the heap but what the physics engine takes when it meets more touching pairs than before (it
// is counted apart, through its allocator hook, and printed); the effect pools must have had a
// copy ready for every effect.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <LinearMath/btAlignedAllocator.h>

#include "core/RuntimeData.h"
#include "platform/engine/Random.h"
#include "platform/sdk/EventLog.h"
#include "running/Jumper.h"
#include "running/LevelFixture.h"
#include "support/HeapCounter.h"
#include "tools/autoplay/Autoplay.h"
#include "tools/autoplay/ShippedLevels.h"

namespace ToolsTests {
namespace {

using Pellwick::State;

std::uint64_t physicsAllocations = 0;  // main thread only: the workers' bakes are not counted
thread_local bool mainThread = false;
void* PhysicsAllocate(std::size_t size) {
    if (mainThread) ++physicsAllocations;
    return std::malloc(size);
}
void PhysicsFree(void* memory) { std::free(memory); }

constexpr int kFramesPerSecond = 60;
constexpr int kMaxFrames = 100 * kFramesPerSecond;

struct FrameKind {
    int frames = 0;
    std::uint64_t allocations = 0;  // besides the physics engine's
    std::uint64_t physics = 0;
    int allocatingFrames = 0;
    int firstAllocatingFrame = -1;

    void Add(int frame, std::uint64_t count, std::uint64_t physicsCount) {
        ++frames;
        physics += physicsCount;
        count -= physicsCount;
        allocations += count;
        if (count == 0) return;
        ++allocatingFrames;
        if (firstAllocatingFrame < 0) firstAllocatingFrame = frame;
    }
};

class LevelAllocations : public RunningTests::LevelRun, public ::testing::WithParamInterface<std::string> {};

TEST_P(LevelAllocations, PickupAndEffectFramesAllocateNothingAfterTheFirstSecond) {
    if (!Engine::Testing::HeapCounting()) GTEST_SKIP() << "this build keeps the sanitizer's allocator";
    mainThread = true;
    btAlignedAllocSetCustom(&PhysicsAllocate, &PhysicsFree);
    Engine::Random::Seed(13);
    Open(GetParam());
    Tick(2);
    ASSERT_NE(Player(), nullptr);
    Pellwick::Autoplay bot(Pellwick::Autoplay::Aim::Best);
    UseInput(&bot);

    FrameKind pickups, effects, others;
    int frame = 2;
    State state = RunData().State;
    for (; frame < kMaxFrames; ++frame) {
        const Engine::Ecs::Entity e = PlayerEntity();
        const bool jumped = World().Has<Pellwick::Jump>(e);
        const float iqBefore = World().Has<Pellwick::Taken>(e) ? World().Get<Pellwick::Taken>(e).value : 0.0f;
        const std::uint64_t events = Engine::Sdk::EventLog::Count();
        const std::uint64_t before = Engine::Testing::ThreadHeapAllocations();
        const std::uint64_t physicsBefore = physicsAllocations;
        Tick();
        const std::uint64_t made = Engine::Testing::ThreadHeapAllocations() - before;
        const std::uint64_t physics = physicsAllocations - physicsBefore;
        const State now = RunData().State;
        if (now == State::Win || now == State::Lose) break;
        const float iq = World().Has<Pellwick::Taken>(e) ? World().Get<Pellwick::Taken>(e).value : 0.0f;
        const bool held = World().Has<Pellwick::Stopped>(e) || World().Has<Pellwick::NonControllable>(e);
        const bool jumping = jumped || World().Has<Pellwick::Jump>(e);
        const bool cutting = World().Has<Pellwick::SplitingInProcess>(e) || World().Has<Pellwick::HeadCutted>(e);
        const bool logged = Engine::Sdk::EventLog::Count() != events;
        const bool steady = now == State::Playing && state == State::Playing && !held && !jumping && !cutting && !logged;
        state = now;
        if (frame < kFramesPerSecond) continue;
        if (steady && iq > iqBefore) {
            pickups.Add(frame, made, physics);
        } else if (steady && iq == iqBefore) {
            effects.Add(frame, made, physics);
        } else {
            others.Add(frame, made, physics);
        }
    }
    const auto n = [](std::uint64_t v) { return static_cast<unsigned long long>(v); };
    std::printf("[ level ] %s: %d frames; pickups %d frames, %llu allocations (+%llu physics); effects %d frames, %llu "
                "(+%llu); other %d frames, %llu (+%llu) in %d frames\n",
                GetParam().c_str(), frame, pickups.frames, n(pickups.allocations), n(pickups.physics), effects.frames,
                n(effects.allocations), n(effects.physics), others.frames, n(others.allocations), n(others.physics),
                others.allocatingFrames);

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
