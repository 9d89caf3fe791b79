/*
 * Passes a screen's request for a rewarded video to the ad wrapper, and the answer back to the
 * screen's callback.
 */
#include "menus/RewardedOffer.h"

#include "platform/engine/Log.h"
#include "platform/engine/Service.h"
#include "services/IronSourceWrapper.h"

namespace Pellwick {

void OfferRewarded(const std::string& placement, std::function<void(bool)> onResult) {
    Wrappers::IronSourceWrapper* ads = Engine::Service<Wrappers::IronSourceWrapper>::Get();
    if (ads == nullptr) {
        Engine::Log::Error("no IronSourceWrapper: the rewarded video \"" + placement + "\" cannot be shown");
        // Runs before OfferRewarded returns, so callers set their busy state before the call, not
        // after it.
        onResult(false);
        return;
    }
    // One answer, then the subscription ends by itself: nothing to keep.
    (void)ads->ShowRewarded(placement).Subscribe([onResult = std::move(onResult)](bool watched) { onResult(watched); });
}

}  // namespace Pellwick
