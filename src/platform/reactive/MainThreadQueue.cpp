#include "platform/reactive/MainThreadQueue.h"

#include <mutex>
#include <utility>

namespace Engine {

namespace Detail {
struct QueueState {
    mutable std::mutex mutex;
    std::vector<std::function<void()>> pending;
    bool closed = false;
};
} // namespace Detail

namespace {
thread_local std::weak_ptr<Detail::QueueState> t_current;

bool PostTo(Detail::QueueState& state, std::function<void()>&& action)
{
    std::lock_guard lock(state.mutex);
    if (state.closed) {
        return false;
    }
    state.pending.push_back(std::move(action));
    return true;
}
} // namespace

bool SyncContext::Post(std::function<void()> action) const
{
    return _state != nullptr && PostTo(*_state, std::move(action));
}

bool SyncContext::IsAlive() const
{
    if (_state == nullptr) {
        return false;
    }
    std::lock_guard lock(_state->mutex);
    return !_state->closed;
}

MainThreadQueue::MainThreadQueue() : _state(std::make_shared<Detail::QueueState>())
{
    // Sized once so that a normal frame's posts do not grow the lists.
    constexpr std::size_t initialCapacity = 64;
    _state->pending.reserve(initialCapacity);
    _running.reserve(initialCapacity);
}

MainThreadQueue::~MainThreadQueue()
{
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(_state->mutex);
        _state->closed = true;
        dropped.swap(_state->pending);
    }
    // Destroyed outside the lock: an action's captures may post on destruction.
}

void MainThreadQueue::Post(std::function<void()> action)
{
    PostTo(*_state, std::move(action));
}

std::size_t MainThreadQueue::Drain()
{
    if (_draining) {
        return 0;
    }
    {
        std::lock_guard lock(_state->mutex);
        _running.swap(_state->pending);
    }
    _draining = true;
    std::size_t index = 0;
    try {
        for (; index < _running.size(); ++index) {
            std::function<void()> action = std::move(_running[index]);
            action();
        }
    } catch (...) {
        {
            std::lock_guard lock(_state->mutex);
            _state->pending.insert(_state->pending.begin(), std::make_move_iterator(_running.begin() + index + 1),
                                   std::make_move_iterator(_running.end()));
        }
        _running.clear();
        _draining = false;
        throw;
    }
    _running.clear();
    _draining = false;
    return index;
}

std::size_t MainThreadQueue::Pending() const
{
    std::lock_guard lock(_state->mutex);
    return _state->pending.size();
}

SyncContext MainThreadQueue::Context() const
{
    return SyncContext(_state);
}

void MainThreadQueue::MakeCurrent()
{
    t_current = _state;
}

SyncContext MainThreadQueue::Current()
{
    return SyncContext(t_current.lock());
}

} // namespace Engine
