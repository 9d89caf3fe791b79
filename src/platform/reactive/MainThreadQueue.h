#pragma once

#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

#include "platform/reactive/InplaceFunction.h"

namespace Engine {

namespace Detail {
struct QueueState;
}

/// A posted action: kept in place (or in a kept block), so posting one takes nothing from the heap.
using PostedAction = InplaceFunction<void()>;

/// A captured way back to one main-thread queue: what asynchronous work records when it starts so
/// that its results return to the thread that drains that queue. Cheap to copy; outlives the queue
/// safely (posting to a queue that is gone is refused).
class SyncContext {
public:
    /// An empty context: Post() refuses everything.
    SyncContext() = default;

    /// Queues `action` to run in a later Drain() of the queue. Any thread. Returns false (and drops
    /// the action) when the context is empty or its queue has been destroyed.
    bool Post(PostedAction action) const;
    /// Whether the context refers to a queue that still exists.
    [[nodiscard]] bool IsAlive() const;
    /// Whether the context refers to a queue at all (it may since have been destroyed).
    [[nodiscard]] bool IsEmpty() const { return state_ == nullptr; }

    friend bool operator==(const SyncContext& a, const SyncContext& b) { return a.state_ == b.state_; }

private:
    friend class MainThreadQueue;
    explicit SyncContext(std::shared_ptr<Detail::QueueState> state) : state_(std::move(state)) {}
    std::shared_ptr<Detail::QueueState> state_;
};

/// The main thread's queue of posted actions (the synchronisation context). Any thread posts; the
/// frame loop drains it once a frame on the main thread, running actions in the order they were
/// posted (so actions posted by one thread run in that thread's order).
class MainThreadQueue {
public:
    MainThreadQueue();
    /// Drops pending actions; later posts through captured contexts are refused.
    ~MainThreadQueue();
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    /// Queues `action` for the next Drain(). Any thread.
    void Post(PostedAction action);
    /// Runs the actions queued before this call, in posting order, on the calling thread (the main
    /// thread). Actions posted meanwhile, including by the actions themselves, wait for the next
    /// Drain(). A nested call from inside an action does nothing. If an action throws, the ones
    /// after it stay queued and the exception propagates. Returns how many actions ran.
    std::size_t Drain();
    /// Number of actions waiting for a Drain(). Any thread; a snapshot.
    [[nodiscard]] std::size_t Pending() const;

    /// A context that posts to this queue.
    [[nodiscard]] SyncContext Context() const;
    /// Makes this queue the calling thread's current one (the frame loop does this on the main
    /// thread at start-up), so that code starting asynchronous work can capture it with Current().
    void MakeCurrent();
    /// The calling thread's current queue, or an empty context on threads that have none (workers).
    [[nodiscard]] static SyncContext Current();

private:
    std::shared_ptr<Detail::QueueState> state_;
    std::vector<PostedAction> running_; ///< swapped with the pending list; keeps capacity
    bool draining_ = false;
};

} // namespace Engine
