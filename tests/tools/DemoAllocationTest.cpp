// Walking, looking around, turning the plane and holding a crate in the demo must not touch the
// heap frame after frame (its own executable: it counts every allocation). The physics engine's
// own allocations (through its allocator hook: the crates' compound contacts) are counted apart and
// printed; the rest must be none.
#include <cstdio>
#include <cstdlib>

#include <LinearMath/btAlignedAllocator.h>

#include "DemoFixture.h"
#include "support/AllocationCounter.h"

namespace ToolsTest {
namespace {

thread_local std::uint64_t physicsAllocations = 0;
void* PhysicsAllocate(std::size_t size) {
    ++physicsAllocations;
    return std::malloc(size);
}
void PhysicsFree(void* memory) { std::free(memory); }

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
    // The default allocator is malloc and free too: blocks made before the hook are given back alike.
    btAlignedAllocSetCustom(&PhysicsAllocate, &PhysicsFree);
    const std::uint64_t before = Engine::Testing::ThreadAllocationCount();
    const std::uint64_t physicsBefore = physicsAllocations;
    Tick(120);
    const std::uint64_t physics = physicsAllocations - physicsBefore;
    // Where only operator new is counted, the physics engine's mallocs were never in the count.
    const std::uint64_t during = Engine::Testing::ThreadAllocationCount() - before - (Engine::Testing::CountsCAllocations() ? physics : 0);
    std::printf("[ demo ] 120 frames: %llu allocations, +%llu by the physics engine\n", static_cast<unsigned long long>(during),
                static_cast<unsigned long long>(physics));
    EXPECT_GT(glm::length(Player().GetGameObject().GetTransform().Position() - start), 1.0f) << "the player really walked";
    EXPECT_EQ(during, 0u) << "allocations in 120 frames";
}

}  // namespace
}  // namespace ToolsTest
