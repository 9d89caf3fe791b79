// A running level must not touch the heap frame after frame. This executable links the shared
// allocation counter, which replaces the global allocation functions, and counts every
// allocation of every thread made while frames run.
#include "GameFixture.h"
#include "core/Helper.h"
#include "support/AllocationCounter.h"

namespace {

using namespace Pellwick;

class RunningLevel : public CoreTest::GameFixture {};

TEST_F(RunningLevel, AFrameOfARunningRunnerAllocatesNothing) {
    Open("CoreTestLevel");
    Tick();
    Helper::ChangeState(World(), State::Playing);
    Tick(30);  // warm-up: the run has started, every pool and list has its size
    // One-off work in flight (the remote settings fetch, the ad network's first answers, a second
    // after the level opened) finishes before counting.
    Workers().WaitIdle();
    Tick(45);
    ASSERT_EQ(Runtime().State, State::Playing);
    const float z0 = Player()->GetTransform().Position().z;

    const std::uint64_t before = Engine::Testing::AllocationCount();
    Tick(120);
    const std::uint64_t during = Engine::Testing::AllocationCount() - before;

    EXPECT_GT(Player()->GetTransform().Position().z, z0 + 10.0f) << "the runner really ran";
    EXPECT_EQ(during, 0u) << "allocations in 120 frames of running";
}

}  // namespace
