#pragma once

#include <atomic>
#include <memory>

namespace Engine {

/// Shared flag between a source and one subscriber: set once when the subscriber no longer
/// wants deliveries (disposed) or has had its last one (finished).
class DisposeFlag {
public:
    /// Marks the subscription as over; safe from any thread, idempotent.
    void Set() { set_.store(true, std::memory_order_release); }
    /// Sets the flag; true only for the one caller that found it unset (claims the last delivery).
    bool TrySet() { return !set_.exchange(true, std::memory_order_acq_rel); }
    /// Whether the subscription is over.
    [[nodiscard]] bool IsSet() const { return set_.load(std::memory_order_acquire); }

private:
    std::atomic<bool> set_{false};
};

/// The subscriber's handle on a subscription. Copies share one subscription. Letting the handle go
/// does NOT end the subscription (fire-and-forget subscribing stays valid); call Dispose() to stop
/// deliveries that have not run yet.
class Subscription {
public:
    /// An empty handle: disposing it does nothing, it reads as inactive.
    Subscription() = default;
    /// Wraps the flag a source checks before every delivery.
    explicit Subscription(std::shared_ptr<DisposeFlag> flag) : flag_(std::move(flag)) {}

    /// Stops every delivery that has not started yet. Call on the thread deliveries run on (the main
    /// thread) to be sure none starts afterwards.
    void Dispose() const
    {
        if (flag_) {
            flag_->Set();
        }
    }
    /// True while deliveries may still come: not disposed and the source has not finished with it.
    [[nodiscard]] bool IsActive() const { return flag_ && !flag_->IsSet(); }

private:
    std::shared_ptr<DisposeFlag> flag_;
};

} // namespace Engine
