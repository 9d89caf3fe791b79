#pragma once
// Stand-in for the ad mediation SDK, first stage: it takes the calls of the game's ad wrapper and
// logs each one ("Ads: load banner BANNER BOTTOM"), but no network answers yet: nothing ever
// loads, so no interstitial is ready and no rewarded video is available, and no callback fires.
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Sdk {

enum class BannerSize { Banner, Large, Rectangle, Smart };
enum class BannerPosition { Top, Bottom };

class AdMediation {
public:
    /// The SDK agent (one per process).
    static AdMediation& Agent();

    /// Checks the integration (logs the result).
    void ValidateIntegration();
    /// Starts the SDK with the app key.
    void Init(std::string_view appKey);
    bool IsInitialized() const { return initialized_; }

    bool IsInterstitialReady() const { return false; }
    void LoadInterstitial();
    /// Shows the loaded interstitial; without one the call is logged and ignored.
    void ShowInterstitial();

    bool IsRewardedVideoAvailable() const { return false; }
    /// Shows a rewarded video; without one the call is logged and ignored.
    void ShowRewardedVideo();

    void LoadBanner(BannerSize size, BannerPosition position);
    void DestroyBanner();

    /// Every call so far, as logged without the "Ads: " prefix, oldest first (tests read them).
    const std::vector<std::string>& Calls() const { return calls_; }
    /// Back to a fresh agent (tests).
    void Reset();

private:
    void Record(std::string call);

    std::vector<std::string> calls_;
    bool initialized_ = false;
};

}  // namespace Engine::Sdk
