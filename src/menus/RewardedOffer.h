#pragma once
// The screens' rewarded-video offers: ask the ad wrapper of the service slot for a video and hear
// its one yes/no answer.
#include <functional>
#include <string>

namespace Pellwick {

/// Shows a rewarded video for `placement` and calls `onResult` once, in a later step, with whether
/// it was watched to the reward (false: no video, a failure, or closed before the reward). No ad
/// wrapper: an error line, and `onResult(false)` at once.
void OfferRewarded(const std::string& placement, std::function<void(bool)> onResult);

}  // namespace Pellwick
