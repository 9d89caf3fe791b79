// A running level must not touch the heap frame after frame. This executable replaces the global
// allocation functions to count every allocation made while frames run.
#include <atomic>
#include <cstdlib>
#include <new>

#include "GameFixture.h"
#include "core/Helper.h"

namespace {
std::atomic<std::uint64_t> allocations{0};

void* Allocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size == 0 ? 1 : size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size == 0 ? 1 : size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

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

    const std::uint64_t before = allocations.load();
    Tick(120);
    const std::uint64_t during = allocations.load() - before;

    EXPECT_GT(Player()->GetTransform().Position().z, z0 + 10.0f) << "the runner really ran";
    EXPECT_EQ(during, 0u) << "allocations in 120 frames of running";
}

}  // namespace
