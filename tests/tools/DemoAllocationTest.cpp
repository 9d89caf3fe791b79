// Walking, looking around, turning the plane and holding a crate in the demo must not touch the
// heap frame after frame (its own executable: it counts every allocation).
#include "DemoFixture.h"
#include "support/AllocationCounter.h"

namespace ToolsTest {
namespace {

TEST_F(DemoScene, FramesOfWalkingLookingAndHoldingAllocateNothing) {
    // Warm-up: one of everything the counted frames do, so every list has its size.
    Play("0 look 0 -50\n0.05 button down right\n0.1 key down W\n0.1 key down Z\n0.2 look 5 0\n0.3 key up W\n"
         "0.3 key up Z\n0.35 button up right\n0.4 key down Space\n0.45 key up Space\n");
    Tick(60);
    Workers().WaitIdle();
    Play("0 button down right\n0.1 key down W\n0.1 key down X\n0.5 look 4 2\n1.0 look -3 1\n1.5 key up W\n1.5 key up X\n"
         "1.6 key down Space\n1.65 key up Space\n1.9 button up right\n");
    Tick(1);
    const Engine::Vector3 start = Player().GetGameObject().GetTransform().Position();
    const std::uint64_t before = Engine::Testing::ThreadAllocationCount();
    Tick(120);
    const std::uint64_t during = Engine::Testing::ThreadAllocationCount() - before;
    EXPECT_GT(glm::length(Player().GetGameObject().GetTransform().Position() - start), 1.0f) << "the player really walked";
    EXPECT_EQ(during, 0u) << "allocations in 120 frames";
}

}  // namespace
}  // namespace ToolsTest
