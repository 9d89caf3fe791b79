/*
 * Keeps pending timers in one sorted list, so that Tick() only has to look at its back. Schedule()
 * places each timer by due time and id; the rising ids settle ties and also tell a Tick's own new
 * timers from older ones. Actions leave the list before they run or are destroyed, because they
 * may call back into the scheduler.
 */
#include "platform/reactive/TimerScheduler.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Engine {

namespace {
// Latest first: (due, id) descending.
bool FiresLater(double dueA, std::uint64_t idA, double dueB, std::uint64_t idB)
{
    return dueA != dueB ? dueA > dueB : idA > idB;
}
} // namespace

TimerScheduler::TimerScheduler()
{
    constexpr std::size_t initialCapacity = 16;
    timers_.reserve(initialCapacity);
}

TimerHandle TimerScheduler::Schedule(double delaySeconds, std::function<void()> action)
{
    if (!(delaySeconds > 0.0)) {
        delaySeconds = 0.0; // also catches NaN
    }
    const TimerHandle handle{nextId_++};
    const double due = now_ + delaySeconds;
    // With dues 5, 3, 1 in the list, a new 3 has the higher id and goes in front of the old 3,
    // which stays nearer the back and fires first.
    auto at = std::upper_bound(timers_.begin(), timers_.end(), due, [&](double value, const Timer& timer) {
        return FiresLater(value, handle.Id, timer.Due, timer.Id);
    });
    timers_.insert(at, Timer{due, handle.Id, std::move(action)});
    return handle;
}

bool TimerScheduler::Cancel(TimerHandle timer)
{
    auto found = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.Id == timer.Id; });
    if (timer.IsNull() || found == timers_.end()) {
        return false;
    }
    // Moved out first: destroying the action's captures may re-enter the scheduler.
    std::function<void()> dropped = std::move(found->Action);
    timers_.erase(found);
    return true;
}

bool TimerScheduler::IsPending(TimerHandle timer) const
{
    return !timer.IsNull() &&
           std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.Id == timer.Id; });
}

std::size_t TimerScheduler::Tick(double now)
{
    // A NaN time would pass into every later due time and break the sort order.
    if (std::isnan(now)) {
        return 0;
    }
    now_ = now;
    // Ids at or above this were scheduled by this Tick's own actions.
    const std::uint64_t firstNewId = nextId_;
    std::size_t fired = 0;
    while (!timers_.empty()) {
        Timer& next = timers_.back();
        // New timers are due at `now` or later and have higher ids, so older due timers come up
        // first and stopping here skips none.
        if (next.Due > now || next.Id >= firstNewId) {
            break;
        }
        std::function<void()> action = std::move(next.Action);
        timers_.pop_back();
        ++fired;
        if (action) {
            action();
        }
    }
    return fired;
}

void TimerScheduler::CancelAll()
{
    std::vector<Timer> dropped;
    dropped.swap(timers_);
    timers_.reserve(dropped.capacity());
}

} // namespace Engine
