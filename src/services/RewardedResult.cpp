/*
 * Keeps the start function inside the shared request and uses it up at the first subscription, so
 * an empty function is what marks a request as started.
 */
#include "services/RewardedResult.h"

namespace Pellwick::Wrappers {

RewardedResult RewardedResult::Just(bool value) {
    RewardedResult result;
    result._request = std::make_shared<Request>();
    result._request->source.SetValue(value);
    return result;
}

RewardedResult RewardedResult::Deferred(Start start) {
    RewardedResult result;
    result._request = std::make_shared<Request>();
    // An empty `start` would count as already started, and nothing here would then settle the
    // source.
    result._request->start = std::move(start);
    return result;
}

Engine::Subscription RewardedResult::Subscribe(std::function<void(bool)> onValue, std::function<void()> onCompleted) const {
    if (!_request) return Engine::Single<bool>().Subscribe(std::move(onValue));
    // Subscribed before the start, so that a start that settles at once is still delivered.
    Engine::Subscription subscription = _request->source.GetSingle().Subscribe(std::move(onValue), {}, std::move(onCompleted));
    if (_request->start) {
        // Taken out and cleared before the call, so a Subscribe made while `start` runs, even
        // through a copy, cannot start the request again.
        Start start = std::move(_request->start);
        _request->start = nullptr;
        start(_request->source);
    }
    return subscription;
}

bool RewardedResult::IsStarted() const { return _request && !_request->start; }

bool RewardedResult::IsSettled() const { return _request && _request->source.IsSettled(); }

}  // namespace Pellwick::Wrappers
