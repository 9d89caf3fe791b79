#include "services/RewardedResult.h"

namespace Pellwick::Wrappers {

RewardedResult RewardedResult::Just(bool value) {
    RewardedResult result;
    result.request_ = std::make_shared<Request>();
    result.request_->source.SetValue(value);
    return result;
}

RewardedResult RewardedResult::Deferred(Start start) {
    RewardedResult result;
    result.request_ = std::make_shared<Request>();
    result.request_->start = std::move(start);
    return result;
}

Engine::Subscription RewardedResult::Subscribe(std::function<void(bool)> onValue, std::function<void()> onCompleted) const {
    if (!request_) return Engine::Single<bool>().Subscribe(std::move(onValue));
    // Subscribed before the start, so that a start that settles at once is still delivered.
    Engine::Subscription subscription = request_->source.GetSingle().Subscribe(std::move(onValue), {}, std::move(onCompleted));
    if (request_->start) {
        Start start = std::move(request_->start);
        request_->start = nullptr;
        start(request_->source);
    }
    return subscription;
}

bool RewardedResult::IsStarted() const { return request_ && !request_->start; }

bool RewardedResult::IsSettled() const { return request_ && request_->source.IsSettled(); }

}  // namespace Pellwick::Wrappers
