/*
 * Settles a SingleSource and checks what its subscribers hear and when. A settle stores one
 * outcome, a value or an error, and puts one delivery per subscriber in the subscriber's context;
 * draining the queue then runs the callbacks. The fixture makes its queue current before each test
 * body, because plain Subscribe names no context and the tests expect its callbacks in that queue.
 * Other cases pass a context to SubscribeOn, either an empty one, which delivers inline, or one
 * whose queue is destroyed before the settle.
 */
#include "platform/reactive/MainThreadQueue.h"
#include "platform/reactive/Single.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Engine {
namespace {

// Records every callback a subscriber receives, in order.
struct Recorder {
    std::vector<std::string> events;

    // The callbacks capture this, so the recorder must stay where it is until its last delivery
    // has run. Callers may ignore the returned handle: several tests do and still expect every
    // event, so letting go of a Subscription does not dispose it.
    Subscription SubscribeTo(const Single<int>& single)
    {
        return single.Subscribe([this](const int& value) { events.push_back("value " + std::to_string(value)); },
                                [this](const std::string& error) { events.push_back("error " + error); },
                                [this] { events.push_back("completed"); });
    }
};

class SingleTest : public ::testing::Test {
protected:
    void SetUp() override { queue.MakeCurrent(); }
    MainThreadQueue queue;
    SingleSource<int> source;
};

TEST_F(SingleTest, DeliversOneValueThenCompletionInTheDrainNotBefore)
{
    Recorder recorder;
    recorder.SubscribeTo(source.GetSingle());
    EXPECT_TRUE(source.SetValue(7));
    EXPECT_TRUE(recorder.events.empty());
    queue.Drain();
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"value 7", "completed"}));
    // The delivery was used up by the first drain, so the count stays at two events.
    queue.Drain();
    EXPECT_EQ(recorder.events.size(), 2u);
}

TEST_F(SingleTest, SecondSettleIsRejectedAndChangesNothing)
{
    Recorder recorder;
    recorder.SubscribeTo(source.GetSingle());
    EXPECT_TRUE(source.SetValue(1));
    EXPECT_FALSE(source.SetValue(2));
    EXPECT_FALSE(source.SetError("late"));
    queue.Drain();
    // Subscribes after both rejected settles, so a loser that had overwritten the stored value 1
    // would show up here.
    Recorder late;
    late.SubscribeTo(source.GetSingle());
    queue.Drain();
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"value 1", "completed"}));
    EXPECT_EQ(late.events, (std::vector<std::string>{"value 1", "completed"}));
}

TEST_F(SingleTest, LateSubscriberStillGetsTheValueThroughTheQueue)
{
    source.SetValue(5);
    // Nobody has subscribed yet, so this drain delivers nothing and the source has to keep the 5
    // for later.
    queue.Drain();
    Recorder late;
    Subscription subscription = late.SubscribeTo(source.GetSingle());
    EXPECT_TRUE(late.events.empty()) << "delivered inside Subscribe instead of on the queue";
    // The handle is active while its delivery waits in the queue and turns inactive once the
    // outcome has been delivered.
    EXPECT_TRUE(subscription.IsActive());
    queue.Drain();
    EXPECT_EQ(late.events, (std::vector<std::string>{"value 5", "completed"}));
    EXPECT_FALSE(subscription.IsActive());
}

TEST_F(SingleTest, ErrorIsDeliveredWithoutCompletion)
{
    Recorder recorder;
    recorder.SubscribeTo(source.GetSingle());
    EXPECT_TRUE(source.SetError("no video"));
    EXPECT_FALSE(source.SetValue(3));
    queue.Drain();
    // An error ends the sequence by itself, so no "completed" follows it.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"error no video"}));
}

TEST_F(SingleTest, DisposingStopsADeliveryAlreadyQueued)
{
    Recorder kept;
    Recorder disposed;
    kept.SubscribeTo(source.GetSingle());
    Subscription subscription = disposed.SubscribeTo(source.GetSingle());
    source.SetValue(9);
    // The queue holds one entry per subscriber, not per callback: kept gets two events out of a
    // single entry.
    EXPECT_EQ(queue.Pending(), 2u);
    // Disposing has to work even this late, when the source has settled and the delivery is
    // already queued.
    subscription.Dispose();
    queue.Drain();
    EXPECT_TRUE(disposed.events.empty());
    EXPECT_EQ(kept.events, (std::vector<std::string>{"value 9", "completed"}));
}

TEST_F(SingleTest, SubscriberWithoutContextIsCalledInlineBySettler)
{
    std::vector<int> calls;
    // An empty SyncContext has no queue to post to, so the callback runs inside SetValue. For a
    // Single that is already settled, as Just(8) is below, it runs inside SubscribeOn.
    source.GetSingle().SubscribeOn(SyncContext{}, [&](const int& value) { calls.push_back(value); });
    source.SetValue(4);
    EXPECT_EQ(calls, (std::vector<int>{4}));
    Single<int>::Just(8).SubscribeOn(SyncContext{}, [&](const int& value) { calls.push_back(value); });
    EXPECT_EQ(calls, (std::vector<int>{4, 8}));
    EXPECT_EQ(queue.Pending(), 0u);
}

TEST_F(SingleTest, DeliveryToADestroyedQueueIsDroppedQuietly)
{
    auto other = std::make_unique<MainThreadQueue>();
    bool called = false;
    Subscription subscription =
        source.GetSingle().SubscribeOn(other->Context(), [&](const int&) { called = true; });
    // The subscription's context now outlives its queue. Settling still succeeds, since that
    // concerns the source alone, while the delivery is dropped and the subscription ends.
    other.reset();
    EXPECT_TRUE(source.SetValue(1));
    EXPECT_FALSE(called);
    EXPECT_FALSE(subscription.IsActive());
}

TEST_F(SingleTest, ConcurrentProducersSettleExactlyOnce)
{
    constexpr int producerCount = 8;
    std::vector<int> values;
    std::vector<std::string> errors;
    int completions = 0;
    // These callbacks change plain locals without a lock, which works because they run in the
    // Drain below, on this thread and after the producers have been joined.
    source.GetSingle().Subscribe([&](const int& value) { values.push_back(value); },
                                 [&](const std::string& error) { errors.push_back(error); }, [&] { ++completions; });

    std::atomic<int> winners{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> producers;
    for (int producer = 0; producer < producerCount; ++producer) {
        producers.emplace_back([&, producer] {
            // Holds every producer until all have been created, so that they race instead of
            // settling one after another.
            while (!go.load()) {
                std::this_thread::yield();
            }
            // Even producers try a value and odd ones an error, so both kinds of settle compete.
            // Each call returns true only for the settle that won.
            if (producer % 2 == 0 ? source.SetValue(producer) : source.SetError("from " + std::to_string(producer))) {
                winners.fetch_add(1);
            }
        });
    }
    go = true;
    for (std::thread& producer : producers) {
        producer.join();
    }
    queue.Drain();
    EXPECT_EQ(winners.load(), 1);
    // Whichever producer won, the subscriber heard exactly that outcome once.
    EXPECT_EQ(values.size() + errors.size(), 1u);
    // Completion follows a value but not an error, so the two counts are both 1 or both 0.
    EXPECT_EQ(values.size(), static_cast<std::size_t>(completions));
}

TEST(Single, DefaultConstructedNeverDelivers)
{
    Single<int> empty;
    bool called = false;
    // With an inline context a delivery would happen during this call, so no drain is needed to
    // see that there is none.
    Subscription subscription = empty.SubscribeOn(SyncContext{}, [&](const int&) { called = true; });
    EXPECT_FALSE(empty.IsValid());
    EXPECT_FALSE(called);
    EXPECT_FALSE(subscription.IsActive());
}

} // namespace
} // namespace Engine
