/*
 * Drives the ad SDK for the game: interstitials, the bottom banner and rewarded videos, with
 * reports to AnalyticsWrapper along the way. The first instance to wake registers itself as the
 * service and attaches one set of SDK handlers, which stay on until it is destroyed; a rewarded
 * request adds three of its own for as long as it runs. Two time stamps pace the interstitials:
 * one on the real-time clock spaces the shows, the other on the game clock spaces the load
 * requests, and rewarded videos move both. Handlers that change the volume hand their work to the
 * main queue.
 */
#include "services/IronSourceWrapper.h"

#include <cstdio>
#include <memory>

#include "core/progress/Progress.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/MasterVolume.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Service.h"
#include "platform/engine/Time.h"
#include "platform/prefs/RemoteSettings.h"
#include "platform/render/Screen.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/DisplayMetrics.h"
#include "services/AnalyticsWrapper.h"

namespace Pellwick::Wrappers {

using Engine::Sdk::AdError;
using Engine::Sdk::AdMediation;
using Engine::Sdk::AdPlacement;

namespace {

/// A number as the log lines show it: no trailing zeros ("480", "2.5").
// A log line formatted on the stack: the frame the banner arrives in takes nothing from the heap.
template <class... Values>
void LogInfo(const char* format, Values... values) {
    char text[256];
    std::snprintf(text, sizeof text, format, values...);
    Engine::Log::Info(text);
}

Engine::Sdk::DisplayMetrics& AndroidMetrics() {
    // Read once, on the first call of any getter or setter; the setters change this copy only, and
    // later reads see the change.
    static Engine::Sdk::DisplayMetrics metrics = Engine::Sdk::ReadAndroidDisplayMetrics();
    return metrics;
}

/// Adds `handler` to `event` and keeps the way to take it off again.
template <class Event, class Handler>
void Listen(std::vector<std::function<void()>>& unsubscribe, Event& event, Handler handler) {
    // The removal closure holds the event by reference and the id by value, so the event has to
    // outlive the list it is stored in.
    const Engine::Ui::ListenerId id = event.AddListener(std::move(handler));
    unsubscribe.push_back([&event, id] { event.RemoveListener(id); });
}

}  // namespace

// ---- DisplayMetricsAndroid

float IronSourceWrapper::DisplayMetricsAndroid::Density() { return AndroidMetrics().density; }
void IronSourceWrapper::DisplayMetricsAndroid::SetDensity(float value) { AndroidMetrics().density = value; }
std::int32_t IronSourceWrapper::DisplayMetricsAndroid::DensityDPI() { return AndroidMetrics().densityDpi; }
void IronSourceWrapper::DisplayMetricsAndroid::SetDensityDPI(std::int32_t value) { AndroidMetrics().densityDpi = value; }
std::int32_t IronSourceWrapper::DisplayMetricsAndroid::HeightPixels() { return AndroidMetrics().heightPixels; }
void IronSourceWrapper::DisplayMetricsAndroid::SetHeightPixels(std::int32_t value) { AndroidMetrics().heightPixels = value; }
std::int32_t IronSourceWrapper::DisplayMetricsAndroid::WidthPixels() { return AndroidMetrics().widthPixels; }
void IronSourceWrapper::DisplayMetricsAndroid::SetWidthPixels(std::int32_t value) { AndroidMetrics().widthPixels = value; }
float IronSourceWrapper::DisplayMetricsAndroid::ScaledDensity() { return AndroidMetrics().scaledDensity; }
void IronSourceWrapper::DisplayMetricsAndroid::SetScaledDensity(float value) { AndroidMetrics().scaledDensity = value; }
float IronSourceWrapper::DisplayMetricsAndroid::XDPI() { return AndroidMetrics().xdpi; }
void IronSourceWrapper::DisplayMetricsAndroid::SetXDPI(float value) { AndroidMetrics().xdpi = value; }
float IronSourceWrapper::DisplayMetricsAndroid::YDPI() { return AndroidMetrics().ydpi; }
void IronSourceWrapper::DisplayMetricsAndroid::SetYDPI(float value) { AndroidMetrics().ydpi = value; }

// ---- Life

void IronSourceWrapper::DescribeFields(Engine::FieldVisitor& v) {
    v("AndroidId", AndroidId);
    v("IosId", IosId);
    v("NoAds", NoAds);
    v("BannerBack", BannerBack);
}

void IronSourceWrapper::Awake() {
    // A second copy leaves before Init, so it attaches no handlers and each SDK event is answered
    // once.
    if (Engine::Service<IronSourceWrapper>::Get()) {
        Engine::Destroy(GetGameObject());
        return;
    }
    Engine::Service<IronSourceWrapper>::Set(this);
    Init();
    if (Engine::SceneManager::HasInstance() && !GetTransform().Parent()) {
        Engine::SceneManager::Instance().DontDestroyOnLoad(GetGameObject());
    }
}

void IronSourceWrapper::OnDestroy() {
    // The SDK handlers capture a bare this, so they have to come off before the object is gone.
    Unsubscribe();
    if (_hasDelayedInterstitialRequest && Engine::Runtime::HasInstance()) {
        Engine::Runtime::Instance().Timers().Cancel(_delayedRequest);
    }
}

void IronSourceWrapper::Unsubscribe() {
    // The list is emptied after the calls, so a second Unsubscribe does nothing. Handlers attached
    // by StartRewarded are not in this list; they capture no wrapper and stay until their own
    // request ends.
    for (const auto& take : _unsubscribe) take();
    _unsubscribe.clear();
}

void IronSourceWrapper::Init() {
    AdMediation& sdk = AdMediation::Agent();
    sdk.ValidateIntegration();
    sdk.Init(AndroidId);
    // Drops the handlers of an earlier Init, without which a repeated call would report each event
    // twice.
    Unsubscribe();
    auto& u = _unsubscribe;
    Listen(u, sdk.RewardedVideoAdClickedEvent, [this](const AdPlacement& p) { OnRewardedVideoAdClicked(p); });
    Listen(u, sdk.RewardedVideoAvailabilityChangedEvent, [this](bool available) { OnRewardedVideoAvailabilityChanged(available); });
    Listen(u, sdk.RewardedVideoAdRewardedEvent, [this](const AdPlacement& p) { OnRewardedVideoAdRewarded(p); });
    Listen(u, sdk.RewardedVideoAdShowFailedEvent, [this](const AdError& e) { OnRewardedVideoAdShowFailed(e); });
    Listen(u, sdk.RewardedVideoAdClosedEvent, [this] { OnRewardedVideoAdClosed(); });
    Listen(u, sdk.RewardedVideoAdStartedEvent, [this] { OnRewardedVideoAdStarted(); });
    Listen(u, sdk.BannerAdLoadedEvent, [this] { OnBannerAdLoaded(); });
    Listen(u, sdk.BannerAdLoadFailedEvent, [this](const AdError& e) { OnBannerAdLoadFailed(e); });
    Listen(u, sdk.BannerAdClickedEvent, [this] { OnBannerAdClicked(); });
    Listen(u, sdk.InterstitialAdLoadFailedEvent, [this](const AdError& e) { OnInterstitialAdLoadFailed(e); });
    Listen(u, sdk.InterstitialAdShowSucceededEvent, [this] { OnInterstitialAdShowSucceeded(); });
    Listen(u, sdk.InterstitialAdShowFailedEvent, [this](const AdError& e) { OnInterstitialAdShowFailed(e); });
    Listen(u, sdk.InterstitialAdClosedEvent, [this] { OnInterstitialAdClosed(); });
    if (!BannerBack) Engine::Log::Error("Banner Back is not set", this);
}

// ---- Interstitials

bool IronSourceWrapper::EnoughTimeHasPassed() const {
    const Engine::RemoteSettings* remote = Engine::Service<Engine::RemoteSettings>::Get();
    const std::int32_t t = remote ? remote->GetInt("InterstitialTime", 45) : 45;
    Engine::Log::Info("Interstitial timer: " + std::to_string(t));
    // With a last show at 100 s and the default 45, this turns true at 145 s. StartRewarded also
    // moves the stamp, so a rewarded video holds interstitials back for the same span.
    return Engine::Time::RealTimeSinceStartup() >= static_cast<double>(_lastInterstitialTime) + t;
}

void IronSourceWrapper::ShowInterstitial() {
    if (!EnoughTimeHasPassed() || NoAds) return;
    AdMediation& sdk = AdMediation::Agent();
    // A missing ad starts a load and is reported as a failure, but the show stamp stays put, so
    // the next call may try again without waiting out the interval.
    if (!sdk.IsInterstitialReady()) {
        RequestInterstitial();
        AnalyticsWrapper::InterstitialFailed(AnalyticsWrapper::InterstitialKey, "Not Ready");
        return;
    }
    sdk.ShowInterstitial();
    _lastInterstitialTime = static_cast<float>(Engine::Time::RealTimeSinceStartup());
}

// Ends in one of three ways: nothing to do, a load now, or a single timer for the time left. If
// the delay were 30 s and the last request 12 s old, the timer would wait 18 s.
void IronSourceWrapper::RequestInterstitial() {
    AdMediation& sdk = AdMediation::Agent();
    if (NoAds || sdk.IsInterstitialReady()) return;
    const float now = static_cast<float>(Engine::Time::GameTime());
    const float elapsed = now - _lastInterstitialRequestTime;
    if (_hasDelayedInterstitialRequest) return;
    if (elapsed > _interstitialRequestDelay) {
        // Stamped before the load, so a failure handler that calls back into this method measures
        // from this attempt and waits instead of loading again at once.
        _lastInterstitialRequestTime = now;
        AnalyticsWrapper::InterstitialRequest(AnalyticsWrapper::InterstitialKey);
        sdk.LoadInterstitial();
        return;
    }
    if (!Engine::Runtime::HasInstance()) return;
    _hasDelayedInterstitialRequest = true;
    Engine::Ref<IronSourceWrapper> self(this);
    _delayedRequest = Engine::Runtime::Instance().Timers().Schedule(_interstitialRequestDelay - elapsed, [self] {
        IronSourceWrapper* wrapper = self.Get();
        if (!wrapper) return;
        // Lowered before the retry, which would otherwise stop at the pending check. The retry
        // weighs the time again: if a closed ad moved the stamp meanwhile, it schedules the
        // remainder instead of loading.
        wrapper->_hasDelayedInterstitialRequest = false;
        try {
            wrapper->RequestInterstitial();
        } catch (const std::exception& error) {
            Engine::Log::Error(std::string("IronSourceWrapper: the deferred interstitial request failed: ") + error.what(), wrapper);
        }
    });
}

void IronSourceWrapper::OnInterstitialAdLoadFailed(const AdError& error) {
    AnalyticsWrapper::InterstitialFailed(AnalyticsWrapper::InterstitialKey, error.ToString());
    RequestInterstitial();
}

void IronSourceWrapper::OnInterstitialAdShowSucceeded() {
    OnMainThread([](IronSourceWrapper&) { Engine::SetMasterVolume(0.0f); });
}

void IronSourceWrapper::OnInterstitialAdShowFailed(const AdError& error) {
    AnalyticsWrapper::InterstitialFailed(AnalyticsWrapper::InterstitialKey, error.ToString());
    RequestInterstitial();
}

void IronSourceWrapper::OnInterstitialAdClosed() {
    // The stamp is set just before the request, so elapsed time is about zero and the next load is
    // put off by the full delay, unless an ad is ready or a timer is pending. The volume comes
    // back as 1 or 0 according to the music setting.
    OnMainThread([](IronSourceWrapper& wrapper) {
        AnalyticsWrapper::ShowInterstitial(AnalyticsWrapper::InterstitialKey);
        Engine::SetMasterVolume(RestoredVolume());
        wrapper._lastInterstitialRequestTime = static_cast<float>(Engine::Time::GameTime());
        wrapper.RequestInterstitial();
    });
}

// ---- Banner

void IronSourceWrapper::ShowBanner() {
    AdMediation::Agent().LoadBanner(Engine::Sdk::BannerSize::Banner, Engine::Sdk::BannerPosition::Bottom);
}

void IronSourceWrapper::HideBanner() {
    // The flag is raised by OnBannerAdLoaded and lowered here, so a repeated hide does not destroy
    // the banner twice.
    if (!_bannerWasLoaded) return;
    ShowBackBanner(false);
    _bannerWasLoaded = false;
    AdMediation::Agent().DestroyBanner();
    Engine::Log::Info("hide banner");
}

void IronSourceWrapper::OnBannerAdLoaded() {
    _bannerWasLoaded = true;
    Engine::Log::Info("Banner loaded");
    ShowBackBanner(true);
}

void IronSourceWrapper::OnBannerAdLoadFailed(const AdError& error) {
    _bannerWasLoaded = false;
    Engine::Log::Info("Ad failed. Reason:" + error.ToString());
    ShowBackBanner(false);
    AnalyticsWrapper::BannerFailed(AnalyticsWrapper::BannerKey, error.ToString());
    ShowBanner();
}

void IronSourceWrapper::OnBannerAdClicked() {
    AnalyticsWrapper::BannerClicked(AnalyticsWrapper::BannerKey);
    ShowBanner();
}

void IronSourceWrapper::ShowBackBanner(bool state) {
    Engine::Ui::RectTransform* back = BannerBack.Get();
    if (!back) {
        Engine::Log::Error("No banner back", this);
        return;
    }
    back->GetGameObject().SetActive(state);
    if (!state) return;
    const float screenDpi = Engine::Screen::Dpi();
    LogInfo("Dpi: %g", static_cast<double>(screenDpi));
    // Without a dpi the height cannot be worked out, so listeners get 0 and the strip, activated
    // above, is hidden again.
    if (screenDpi == 0.0f) {
        BannerSizeChanged.Invoke(0.0f);
        back->GetGameObject().SetActive(false);
        return;
    }
    const float width = back->sizeDelta.x;
    // Android defines its density-independent unit by densityDpi, pixels being units times
    // densityDpi / 160, so that value is used there in place of the screen's own dpi.
    const float dpi = Engine::Sdk::IsAndroid() ? static_cast<float>(DisplayMetricsAndroid::DensityDPI()) : screenDpi;
    const Engine::Rect safeArea = Engine::Screen::SafeArea();
    LogInfo("Density: %g Dpi: %d Scaled Density: %g SafeArea: (x:%g, y:%g, width:%g, height:%g)",
            static_cast<double>(DisplayMetricsAndroid::Density()), static_cast<int>(DisplayMetricsAndroid::DensityDPI()),
            static_cast<double>(DisplayMetricsAndroid::ScaledDensity()), static_cast<double>(safeArea.x),
            static_cast<double>(safeArea.y), static_cast<double>(safeArea.width), static_cast<double>(safeArea.height));
    // The standard banner is 50 density-independent units high, above the bottom inset.
    const float height = dpi * 50.0f / 160.0f + safeArea.y;
    // At 320 dpi with a bottom inset of 40 the height is 320 * 50 / 160 + 40 = 140; the width is
    // kept.
    back->sizeDelta = {width, height};
    LogInfo("Banner Size: (%g, %g)", static_cast<double>(width), static_cast<double>(height));
    BannerSizeChanged.Invoke(height);
}

// ---- Rewarded videos

bool IronSourceWrapper::HasRewarded() const { return AdMediation::Agent().IsRewardedVideoAvailable(); }

RewardedResult IronSourceWrapper::ShowRewarded(std::string_view placementId) {
    if (!HasRewarded()) {
        Engine::Log::Info("No rewarded video");
        AnalyticsWrapper::RewardedVideoFailed(AnalyticsWrapper::RewardedVideoKey, placementId, "Rewarded video is not ready");
        return RewardedResult::Just(false);
    }
    Engine::Ref<IronSourceWrapper> self(this);
    // The placement is copied into a string because the caller's view may not last until this work
    // runs.
    return RewardedResult::Deferred([self, placement = std::string(placementId)](Engine::SingleSource<bool> result) {
        if (IronSourceWrapper* wrapper = self.Get()) {
            wrapper->StartRewarded(placement, std::move(result));
        } else {
            result.SetValue(false);  // the wrapper went away before the video could start
        }
    });
}

// Shows the video and answers result from whichever SDK event ends it: true for the reward, false
// for a failed show or a close without one.
void IronSourceWrapper::StartRewarded(const std::string& placementId, Engine::SingleSource<bool> result) {
    AdMediation& sdk = AdMediation::Agent();
    // This request's handlers; each one that ends the request takes all three off the SDK.
    auto handlers = std::make_shared<std::vector<std::function<void()>>>();
    // Moves the list out before running it, so a second call finds nothing to remove and the
    // closures being run belong to a local instead of the shared list.
    auto finish = [handlers] {
        const auto taken = std::move(*handlers);
        handlers->clear();
        for (const auto& take : taken) take();
    };
    // The three listeners are attached before the video is shown, so an event raised during that
    // call still finds them. After a reward, finish also removes the close listener, so the later
    // close does not reach this request.
    Listen(*handlers, sdk.RewardedVideoAdRewardedEvent, [placementId, result, finish](const AdPlacement& placement) mutable {
        AnalyticsWrapper::RewardedVideoReceiveAward(AnalyticsWrapper::RewardedVideoKey, placementId);
        result.SetValue(true);
        Engine::Log::Info("Receive award: " + placement.placementName);
        finish();
    });
    Listen(*handlers, sdk.RewardedVideoAdShowFailedEvent, [placementId, result, finish](const AdError& error) mutable {
        Engine::Log::Info("Rewarded failed: " + std::to_string(error.code) + " Reason: " + error.ToString());
        AnalyticsWrapper::RewardedVideoFailed(AnalyticsWrapper::RewardedVideoKey, placementId, error.ToString());
        result.SetValue(false);
        finish();
    });
    // Closed without its reward: the offer gets its answer instead of waiting for ever.
    Listen(*handlers, sdk.RewardedVideoAdClosedEvent, [result, finish]() mutable {
        if (result.SetValue(false)) Engine::Log::Info("Rewarded video closed before its reward");
        finish();
    });
    Engine::Log::Info("Start rewarded video");
    _lastInterstitialTime = static_cast<float>(Engine::Time::RealTimeSinceStartup());
    AnalyticsWrapper::RewardedVideoStartShow(AnalyticsWrapper::RewardedVideoKey, placementId);
    sdk.ShowRewardedVideo();
}

void IronSourceWrapper::OnRewardedVideoAdClicked(const AdPlacement& placement) {
    AnalyticsWrapper::RewardedVideoStartShow(placement.rewardName, placement.placementName);
}

void IronSourceWrapper::OnRewardedVideoAvailabilityChanged(bool available) {
    if (available) AnalyticsWrapper::RewardedVideoLoaded(AnalyticsWrapper::RewardedVideoKey);
}

// The request that showed the video answers these (StartRewarded).
void IronSourceWrapper::OnRewardedVideoAdRewarded(const AdPlacement&) {}
void IronSourceWrapper::OnRewardedVideoAdShowFailed(const AdError&) {}

void IronSourceWrapper::OnRewardedVideoAdClosed() {
    // Moves only the load stamp; the show stamp was set when the video started.
    // RequestInterstitial therefore counts its delay from this close.
    OnMainThread([](IronSourceWrapper& wrapper) {
        Engine::SetMasterVolume(RestoredVolume());
        wrapper._lastInterstitialRequestTime = static_cast<float>(Engine::Time::GameTime());
    });
}

void IronSourceWrapper::OnRewardedVideoAdStarted() {
    OnMainThread([](IronSourceWrapper&) { Engine::SetMasterVolume(0.0f); });
}

// ---- Helpers

float IronSourceWrapper::RestoredVolume() { return Progress::MusicOn() ? 1.0f : 0.0f; }

// Posts work to the main queue, or runs it on the spot when there is no runtime. The wrapper is
// looked up again when the work runs, and the work is dropped if it has been destroyed. The
// closure is not mutable, so work must be callable as const.
template <class Work>
void IronSourceWrapper::OnMainThread(Work work) {
    Engine::Ref<IronSourceWrapper> self(this);
    auto run = [self, work = std::move(work)] {
        if (IronSourceWrapper* wrapper = self.Get()) work(*wrapper);
    };
    if (Engine::Runtime::HasInstance()) {
        Engine::Runtime::Instance().MainQueue().Post(std::move(run));
    } else {
        run();
    }
}

}  // namespace Pellwick::Wrappers
