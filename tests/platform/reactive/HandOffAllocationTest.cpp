// A job handed to a worker and its result handed back to the main thread, as a split does, once the
// block stock and the queues exist: no thread takes anything from the heap, though each hand-off
// holds two shared pointers (more than std::function keeps in place).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "platform/reactive/MainThreadQueue.h"
#include "platform/reactive/WorkerPool.h"
#include "support/AllocationCounter.h"

namespace Engine {
namespace {

TEST(HandOff, SubmittingAJobAndPostingItsResultBackTakeNothingFromTheHeap)
{
    WorkerPool pool(1);
    MainThreadQueue queue;
    const SyncContext back = queue.Context();
    auto record = std::make_shared<int>(0);
    auto returned = std::make_shared<int>(0);
    const auto handOff = [&] {
        ASSERT_TRUE(pool.Submit([record, back, returned] {
            ++*record;
            back.Post([record, returned] { *returned = *record; });
        }));
        pool.WaitIdle();
        queue.Drain();
    };
    handOff();  // the block stock is made
    const std::uint64_t before = Testing::AllocationCount();
    constexpr int rounds = 100;
    for (int i = 0; i < rounds; ++i) handOff();
    EXPECT_EQ(Testing::AllocationCount() - before, 0u);
    EXPECT_EQ(*returned, rounds + 1) << "every result came back";
}

}  // namespace
}  // namespace Engine
