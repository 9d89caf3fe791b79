#pragma once
// The one-shot result of a rewarded video, as IronSourceWrapper::ShowRewarded gives it. Nothing
// happens until the first Subscribe: that starts the video. A subscriber then gets exactly one
// bool (true: the reward was granted; false: no video, a failure, or the video closed before its
// reward) and completion, on the main thread in a later step of the frame loop, never inside
// Subscribe. Copies share one request; later subscribers share its one result.
//
//     ads->ShowRewarded("X3Award").Subscribe([](bool granted) { if (granted) PayThreeTimes(); });
#include <functional>
#include <memory>

#include "platform/reactive/Single.h"

namespace Pellwick::Wrappers {

class RewardedResult {
public:
    /// Starts the request when first subscribed; `start` settles the source it is given, once.
    using Start = std::function<void(Engine::SingleSource<bool>)>;

    /// A result that never delivers.
    RewardedResult() = default;
    /// A result that is `value` already (delivered to each subscriber in a later step).
    static RewardedResult Just(bool value);
    /// A result that runs `start` at its first subscription.
    static RewardedResult Deferred(Start start);

    /// Subscribes; the first call starts the request. Deliveries go to the calling thread's
    /// main-thread queue (inline when it has none).
    Engine::Subscription Subscribe(std::function<void(bool)> onValue, std::function<void()> onCompleted = {}) const;
    /// Whether the request has been started (always true for Just).
    bool IsStarted() const;
    /// Whether the result is known.
    bool IsSettled() const;

private:
    struct Request {
        Start start;
        Engine::SingleSource<bool> source;
    };
    std::shared_ptr<Request> _request;
};

}  // namespace Pellwick::Wrappers
