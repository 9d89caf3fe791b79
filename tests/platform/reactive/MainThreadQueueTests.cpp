/*
 * Checks the queue that carries actions from any thread to the one that drains it. Actions run
 * inside Drain, which returns how many it ran, and each thread's posts keep their order. The tests
 * also cover posting during a drain, an action that throws, and contexts, which are handles that
 * let other threads post and that can outlive the queue.
 */
#include "platform/reactive/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace Engine {
namespace {

TEST(MainThreadQueue, PostsFromManyThreadsArriveOnceEachInPostingOrderPerThread)
{
    constexpr int producerCount = 8;
    constexpr int postsPerProducer = 2000;
    MainThreadQueue queue;
    // No lock is needed, since the actions run on the test's thread, inside Drain.
    std::vector<std::vector<int>> received(producerCount); // only touched by drained actions
    std::atomic<int> finishedProducers{0};

    std::vector<std::thread> producers;
    for (int producer = 0; producer < producerCount; ++producer) {
        producers.emplace_back([&, producer] {
            for (int sequence = 0; sequence < postsPerProducer; ++sequence) {
                queue.Post([&received, producer, sequence] { received[producer].push_back(sequence); });
            }
            // Raised after the thread's last post, so once the count reaches 8 all 16000 actions
            // are queued or already run, and one last Drain collects the rest.
            finishedProducers.fetch_add(1);
        });
    }
    // Drain concurrently with the posting, as the frame loop would.
    while (finishedProducers.load() < producerCount) {
        queue.Drain();
    }
    for (std::thread& producer : producers) {
        producer.join();
    }
    queue.Drain();

    for (int producer = 0; producer < producerCount; ++producer) {
        ASSERT_EQ(received[producer].size(), static_cast<std::size_t>(postsPerProducer)) << "producer " << producer;
        for (int sequence = 0; sequence < postsPerProducer; ++sequence) {
            ASSERT_EQ(received[producer][sequence], sequence) << "producer " << producer;
        }
    }
    EXPECT_EQ(queue.Pending(), 0u);
}

TEST(MainThreadQueue, ActionPostedDuringDrainWaitsForTheNextDrain)
{
    MainThreadQueue queue;
    std::vector<int> order;
    queue.Post([&] {
        order.push_back(1);
        queue.Post([&] { order.push_back(3); });
    });
    queue.Post([&] { order.push_back(2); });

    // The first drain runs the two actions queued when it began. The one posted by the first
    // action waits, so an action that keeps posting itself cannot hold up a drain for ever.
    EXPECT_EQ(queue.Drain(), 2u);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(queue.Drain(), 1u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(MainThreadQueue, ThrowingActionKeepsTheRestQueuedInOrder)
{
    MainThreadQueue queue;
    std::vector<int> order;
    queue.Post([&] { order.push_back(1); });
    queue.Post([] { throw std::runtime_error("boom"); });
    queue.Post([&] { order.push_back(2); });
    queue.Post([&] { order.push_back(3); });

    EXPECT_THROW(queue.Drain(), std::runtime_error);
    EXPECT_EQ(order, (std::vector<int>{1}));
    queue.Post([&] { order.push_back(4); });
    // The throwing action is used up, not retried: 2 and 3 remain, and 4 joins behind them, which
    // makes three.
    EXPECT_EQ(queue.Drain(), 3u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST(MainThreadQueue, CurrentIsPerThreadAndCapturedContextPostsBack)
{
    MainThreadQueue queue;
    queue.MakeCurrent();
    const SyncContext captured = MainThreadQueue::Current();
    EXPECT_EQ(captured, queue.Context());

    bool workerSawNoCurrent = false;
    bool ran = false;
    std::thread worker([&] {
        workerSawNoCurrent = MainThreadQueue::Current().IsEmpty();
        // True means the post was accepted, not that it ran; ran stays false until this queue is
        // drained.
        EXPECT_TRUE(captured.Post([&] { ran = true; }));
    });
    worker.join();
    EXPECT_TRUE(workerSawNoCurrent);
    EXPECT_FALSE(ran);
    queue.Drain();
    EXPECT_TRUE(ran);
}

TEST(MainThreadQueue, ContextOutlivingItsQueueRefusesPostsAndDropsPending)
{
    SyncContext context;
    bool ran = false;
    {
        MainThreadQueue queue;
        queue.MakeCurrent();
        context = queue.Context();
        EXPECT_TRUE(context.Post([&] { ran = true; }));
    }
    EXPECT_FALSE(ran);
    EXPECT_FALSE(context.IsAlive());
    EXPECT_FALSE(context.Post([&] { ran = true; }));
    // The thread's current context still refers to the destroyed queue, so it reports itself as
    // not alive.
    EXPECT_FALSE(MainThreadQueue::Current().IsAlive());
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace Engine
