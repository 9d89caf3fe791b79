#include "services/IronSourceWrapper.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Service.h"
#include "platform/engine/Time.h"
#include "platform/prefs/RemoteSettings.h"
#include "platform/render/Screen.h"
#include "platform/sdk/AdMediation.h"
#include "services/AnalyticsWrapper.h"

namespace Pellwick::Wrappers {

using Engine::Sdk::AdMediation;

void IronSourceWrapper::DescribeFields(Engine::FieldVisitor& v) {
    v("AndroidId", AndroidId);
    v("IosId", IosId);
    v("NoAds", NoAds);
    v("BannerBack", BannerBack);
}

void IronSourceWrapper::Awake() {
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
    if (_hasDelayedInterstitialRequest && Engine::Runtime::HasInstance()) {
        Engine::Runtime::Instance().Timers().Cancel(_delayedRequest);
    }
}

void IronSourceWrapper::Init() {
    AdMediation& sdk = AdMediation::Agent();
    sdk.ValidateIntegration();
    sdk.Init(AndroidId);
    if (!BannerBack) Engine::Log::Error("Banner Back is not set", this);
}

bool IronSourceWrapper::EnoughTimeHasPassed() const {
    const Engine::RemoteSettings* remote = Engine::Service<Engine::RemoteSettings>::Get();
    const std::int32_t t = remote ? remote->GetInt("InterstitialTime", 45) : 45;
    Engine::Log::Info("Interstitial timer: " + std::to_string(t));
    return Engine::Time::RealTimeSinceStartup() >= static_cast<double>(_lastInterstitialTime) + t;
}

void IronSourceWrapper::ShowInterstitial() {
    if (!EnoughTimeHasPassed() || NoAds) return;
    AdMediation& sdk = AdMediation::Agent();
    if (!sdk.IsInterstitialReady()) {
        RequestInterstitial();
        AnalyticsWrapper::InterstitialFailed("Interstitial", "Not Ready");
        return;
    }
    sdk.ShowInterstitial();
    _lastInterstitialTime = static_cast<float>(Engine::Time::RealTimeSinceStartup());
}

void IronSourceWrapper::RequestInterstitial() {
    AdMediation& sdk = AdMediation::Agent();
    if (NoAds || sdk.IsInterstitialReady()) return;
    const float now = static_cast<float>(Engine::Time::GameTime());
    const float elapsed = now - _lastInterstitialRequestTime;
    if (_hasDelayedInterstitialRequest) return;
    if (elapsed > _interstitialRequestDelay) {
        _lastInterstitialRequestTime = now;
        AnalyticsWrapper::InterstitialRequest("Interstitial");
        sdk.LoadInterstitial();
        return;
    }
    if (!Engine::Runtime::HasInstance()) return;
    _hasDelayedInterstitialRequest = true;
    Engine::Ref<IronSourceWrapper> self(this);
    _delayedRequest = Engine::Runtime::Instance().Timers().Schedule(_interstitialRequestDelay - elapsed, [self] {
        if (IronSourceWrapper* wrapper = self.Get()) {
            wrapper->_hasDelayedInterstitialRequest = false;
            wrapper->RequestInterstitial();
        }
    });
}

void IronSourceWrapper::ShowBanner() {
    AdMediation::Agent().LoadBanner(Engine::Sdk::BannerSize::Banner, Engine::Sdk::BannerPosition::Bottom);
}

void IronSourceWrapper::HideBanner() {
    if (!_bannerWasLoaded) return;
    ShowBackBanner(false);
    _bannerWasLoaded = false;
    AdMediation::Agent().DestroyBanner();
    Engine::Log::Info("hide banner");
}

void IronSourceWrapper::ShowBackBanner(bool state) {
    if (!BannerBack) {
        Engine::Log::Error("No banner back", this);
        return;
    }
    BannerBack->GetGameObject().SetActive(state);
    if (!state) return;
    const float dpi = Engine::Screen::Dpi();
    Engine::Log::Info("Dpi: " + std::to_string(dpi));
    if (dpi == 0.0f) {
        BannerSizeChanged.Invoke(0.0f);
        BannerBack->GetGameObject().SetActive(false);
        return;
    }
    // The standard banner is 50 density-independent units high, above the bottom inset.
    const float width = BannerBack->sizeDelta.x;
    const float height = dpi * 50.0f / 160.0f + Engine::Screen::SafeArea().y;
    BannerBack->sizeDelta = {width, height};
    Engine::Log::Info("Banner Size: (" + std::to_string(width) + ", " + std::to_string(height) + ")");
    BannerSizeChanged.Invoke(height);
}

}  // namespace Pellwick::Wrappers
