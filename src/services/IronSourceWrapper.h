#pragma once
// The one ad wrapper of the process, between the game and the ad mediation SDK: it keeps an
// interstitial requested and shows it between levels under a time-based pacing rule, and keeps a
// banner at the bottom of the screen during a level with a backing rectangle sized to it. It
// lives in its service slot and survives scene loads; a second wrapper removes itself.
//
// Rewarded videos and the SDK's callbacks come with the next stage of the wrapper; the stand-in
// SDK of this stage never fills an ad, so the calls below are made and reported, and no ad shows.
#include <cstdint>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/reactive/TimerScheduler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEvent.h"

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

    /// Shows an interstitial when the pacing allows and one is ready; otherwise requests one.
    void ShowInterstitial();
    /// Asks the SDK to load an interstitial, no more often than every 2 s of game time.
    void RequestInterstitial();
    /// Asks the SDK for a banner at the bottom of the screen.
    void ShowBanner();
    /// Removes the banner, if one is on screen.
    void HideBanner();
    /// Shows or hides (and sizes) the banner backing.
    void ShowBackBanner(bool state);
    /// Starts the SDK (once, at creation).
    void Init();
    /// The pacing test: real time since start-up at least "InterstitialTime" (remote, default 45)
    /// seconds after the last interstitial or rewarded video.
    bool EnoughTimeHasPassed() const;

    void DescribeFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool _bannerWasLoaded = false;
    float _lastInterstitialTime = -10000;
    float _lastInterstitialRequestTime = -1000;
    float _interstitialRequestDelay = 2;
    bool _hasDelayedInterstitialRequest = false;
    Engine::TimerHandle _delayedRequest;
};

}  // namespace Pellwick::Wrappers
