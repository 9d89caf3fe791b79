/*
 * Carries callables from any thread to the one that drains them, through a mutex-guarded state
 * shared by the queue and its contexts. Posting appends to `pending`; draining swaps that list
 * with the empty `running_` and runs it without the lock, so actions are free to post. The
 * destructor marks the state closed, which is how contexts that outlive the queue get refused.
 */
#include "platform/reactive/MainThreadQueue.h"

#include <mutex>
#include <utility>

namespace Engine {

namespace Detail {
struct QueueState {
    mutable std::mutex mutex;
    std::vector<PostedAction> pending;
    bool closed = false;
};
} // namespace Detail

namespace {
// Weak, so a thread's current queue does not keep the state alive; once the state is gone,
// Current() gives an empty context.
thread_local std::weak_ptr<Detail::QueueState> t_current;

bool PostTo(Detail::QueueState& state, PostedAction&& action)
{
    // The check and the push share one lock, so nothing can be added after the destructor has
    // emptied the list.
    std::lock_guard lock(state.mutex);
    if (state.closed) {
        return false;
    }
    state.pending.push_back(std::move(action));
    return true;
}
} // namespace

bool SyncContext::Post(PostedAction action) const
{
    return state_ != nullptr && PostTo(*state_, std::move(action));
}

bool SyncContext::IsAlive() const
{
    if (state_ == nullptr) {
        return false;
    }
    std::lock_guard lock(state_->mutex);
    return !state_->closed;
}

MainThreadQueue::MainThreadQueue() : state_(std::make_shared<Detail::QueueState>())
{
    // Sized once so that a normal frame's posts do not grow the lists.
    constexpr std::size_t initialCapacity = 64;
    state_->pending.reserve(initialCapacity);
    running_.reserve(initialCapacity);
}

MainThreadQueue::~MainThreadQueue()
{
    std::vector<PostedAction> dropped;
    {
        std::lock_guard lock(state_->mutex);
        state_->closed = true;
        dropped.swap(state_->pending);
    }
    // Destroyed outside the lock: an action's captures may post on destruction.
}

void MainThreadQueue::Post(PostedAction action)
{
    PostTo(*state_, std::move(action));
}

std::size_t MainThreadQueue::Drain()
{
    // A nested swap would replace `running_` under the loop walking it.
    if (draining_) {
        return 0;
    }
    {
        std::lock_guard lock(state_->mutex);
        running_.swap(state_->pending);
    }
    draining_ = true;
    std::size_t index = 0;
    try {
        for (; index < running_.size(); ++index) {
            // Moved to a local so that its captures die before the next action runs and, after a
            // throw, before the handler locks the mutex.
            PostedAction action = std::move(running_[index]);
            action();
        }
    } catch (...) {
        {
            std::lock_guard lock(state_->mutex);
            // If the third of five actions throws, `index` is 2 and the last two go back ahead of
            // anything posted meanwhile.
            state_->pending.insert(state_->pending.begin(), std::make_move_iterator(running_.begin() + index + 1),
                                   std::make_move_iterator(running_.end()));
        }
        running_.clear();
        draining_ = false;
        throw;
    }
    running_.clear();
    draining_ = false;
    return index;
}

std::size_t MainThreadQueue::Pending() const
{
    std::lock_guard lock(state_->mutex);
    return state_->pending.size();
}

SyncContext MainThreadQueue::Context() const
{
    return SyncContext(state_);
}

void MainThreadQueue::MakeCurrent()
{
    t_current = state_;
}

SyncContext MainThreadQueue::Current()
{
    return SyncContext(t_current.lock());
}

} // namespace Engine
