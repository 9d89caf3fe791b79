#pragma once
// The one ad wrapper of the process, between the game and the ad mediation SDK: it keeps an
// interstitial requested and shows it between levels under a time-based pacing rule, keeps a
// banner at the bottom of the screen during a level with a backing rectangle sized to it, shows
// rewarded videos as one-shot yes/no results, mutes the game while an ad plays and reports every
// ad event to analytics. It lives in its service slot and survives scene loads; a second wrapper
// removes itself.
//
// The SDK calls back on the main thread; the handlers for an ad's start and close post their work
// to the main-thread queue, so the volume and the request time change in a later step.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/reactive/TimerScheduler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEvent.h"
#include "services/RewardedResult.h"

namespace Engine::Sdk {
struct AdError;
struct AdPlacement;
}  // namespace Engine::Sdk

namespace Pellwick::Wrappers {

class IronSourceWrapper final : public Engine::Behaviour {
    ENGINE_COMPONENT(IronSourceWrapper)
public:
    /// App key given to the SDK.
    std::string AndroidId;
    /// App key of the other mobile platform; not read here.
    std::string IosId;
    /// True: interstitials are neither requested nor shown.
    bool NoAds = false;
    /// Backing drawn behind the banner, sized to the banner's height.
    Engine::Ref<Engine::Ui::RectTransform> BannerBack;
    /// Raised with the backing's new height whenever it is sized (0 when hidden for lack of density).
    Engine::Ui::UiEvent<float> BannerSizeChanged;

    /// The Android display metrics, read once on first use; all 0 off Android.
    class DisplayMetricsAndroid {
    public:
        static float Density();
        static void SetDensity(float value);
        static std::int32_t DensityDPI();
        static void SetDensityDPI(std::int32_t value);
        static std::int32_t HeightPixels();
        static void SetHeightPixels(std::int32_t value);
        static std::int32_t WidthPixels();
        static void SetWidthPixels(std::int32_t value);
        static float ScaledDensity();
        static void SetScaledDensity(float value);
        static float XDPI();
        static void SetXDPI(float value);
        static float YDPI();
        static void SetYDPI(float value);

        DisplayMetricsAndroid() = delete;
    };

    /// Shows an interstitial when the pacing allows and one is ready; otherwise requests one.
    void ShowInterstitial();
    /// Asks the SDK to load an interstitial, no more often than every 2 s of game time.
    void RequestInterstitial();
    /// Asks the SDK for a banner at the bottom of the screen.
    void ShowBanner();
    /// Removes the banner, if one is on screen.
    void HideBanner();
    /// Shows a rewarded video for `placementId` ("StartBigger", "X3Award", "Unlock skin") once the
    /// result is subscribed: true when the reward was granted; false when no video was ready, the
    /// show failed or the video was closed before its reward.
    RewardedResult ShowRewarded(std::string_view placementId);
    /// Whether the SDK has a rewarded video available.
    bool HasRewarded() const;
    /// Shows or hides (and sizes) the banner backing.
    void ShowBackBanner(bool state);
    /// Starts the SDK and subscribes the callbacks (once, at creation).
    void Init();
    /// The pacing test: real time since start-up at least "InterstitialTime" (remote, default 45)
    /// seconds after the last interstitial or rewarded video.
    bool EnoughTimeHasPassed() const;

    void DescribeFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnRewardedVideoAdClicked(const Engine::Sdk::AdPlacement& placement);
    void OnRewardedVideoAvailabilityChanged(bool available);
    void OnRewardedVideoAdRewarded(const Engine::Sdk::AdPlacement& placement);
    void OnRewardedVideoAdShowFailed(const Engine::Sdk::AdError& error);
    void OnRewardedVideoAdClosed();
    void OnRewardedVideoAdStarted();
    void OnBannerAdLoaded();
    void OnBannerAdLoadFailed(const Engine::Sdk::AdError& error);
    void OnBannerAdClicked();
    void OnInterstitialAdLoadFailed(const Engine::Sdk::AdError& error);
    void OnInterstitialAdShowSucceeded();
    void OnInterstitialAdShowFailed(const Engine::Sdk::AdError& error);
    void OnInterstitialAdClosed();

    /// The video of one ShowRewarded request, at its subscription.
    void StartRewarded(const std::string& placementId, Engine::SingleSource<bool> result);
    /// Runs `work` on this wrapper through the main-thread queue (at once when there is none).
    template <class Work>
    void OnMainThread(Work work);
    /// 1 when the player has the sound on, else 0.
    static float RestoredVolume();
    void Unsubscribe();

    bool _bannerWasLoaded = false;
    float _lastInterstitialTime = -10000;
    float _lastInterstitialRequestTime = -1000;
    float _interstitialRequestDelay = 2;
    bool _hasDelayedInterstitialRequest = false;
    Engine::TimerHandle _delayedRequest;
    /// Removes this wrapper's handlers from the SDK.
    std::vector<std::function<void()>> _unsubscribe;
};

}  // namespace Pellwick::Wrappers
