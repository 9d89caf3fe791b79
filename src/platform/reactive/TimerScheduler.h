#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace Engine {

/// Names one scheduled timer; a zero id names none.
struct TimerHandle {
    std::uint64_t Id = 0;
    [[nodiscard]] bool IsNull() const { return Id == 0; }
    friend bool operator==(TimerHandle, TimerHandle) = default;
};

/// One-shot timers on game time: each fires its final action once, in the first Tick() whose time
/// has reached its due time (schedule time + delay). Knows no clock of its own: the frame loop
/// calls Tick() with the game time of the frame. Main thread only.
///
/// Timers due in one Tick() fire in due-time order, ties in scheduling order. A timer scheduled
/// from inside an action never fires in the same Tick(), even with a zero delay (no endless
/// loops); a timer cancelled by an earlier action of the same Tick() does not fire.
class TimerScheduler {
public:
    TimerScheduler();

    /// Schedules `action` to run `delaySeconds` of game time after the time of the latest Tick()
    /// (0 before the first). Negative or NaN delays count as zero.
    TimerHandle Schedule(double delaySeconds, std::function<void()> action);
    /// Stops a pending timer; its action is destroyed unrun. False when it already fired, was
    /// cancelled or never existed.
    bool Cancel(TimerHandle timer);
    /// Whether the timer is still waiting to fire.
    [[nodiscard]] bool IsPending(TimerHandle timer) const;
    /// Advances game time to `now` (seconds) and fires every timer that has come due. Returns the
    /// number fired. A NaN `now` is ignored. An action that throws is already removed; the rest
    /// fire in later Ticks.
    std::size_t Tick(double now);
    /// Drops every pending timer unrun.
    void CancelAll();

    /// Game time of the latest Tick(), seconds.
    [[nodiscard]] double Now() const { return now_; }
    /// Number of timers waiting to fire.
    [[nodiscard]] std::size_t PendingCount() const { return timers_.size(); }

private:
    struct Timer {
        double Due = 0.0;
        std::uint64_t Id = 0;
        std::function<void()> Action;
    };

    std::vector<Timer> timers_; ///< sorted latest first, so the next to fire is at the back
    double now_ = 0.0;
    std::uint64_t nextId_ = 1;
};

} // namespace Engine
