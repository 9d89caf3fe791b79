#pragma once
// The screens' rewarded-video offers: ask the ad wrapper of the service slot for a video and hear
// its one yes/no answer.
#include <functional>
#include <string>

namespace Pellwick {

/// Shows a rewarded video for `placement` and calls `onResult` once with whether it was watched to
/// the reward (false: no video, or it failed). A video closed before its reward calls nothing. No
/// ad wrapper: an error line, and `onResult(false)`.
void OfferRewarded(const std::string& placement, std::function<void(bool)> onResult);

}  // namespace Pellwick
