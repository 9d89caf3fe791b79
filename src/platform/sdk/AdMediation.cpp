#include "platform/sdk/AdMediation.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/sdk/AdOverlay.h"
#include "platform/sdk/EventLog.h"

namespace Engine::Sdk {

namespace {
const char* SizeName(BannerSize size) {
    switch (size) {
        case BannerSize::Banner: return "BANNER";
        case BannerSize::Large: return "LARGE";
        case BannerSize::Rectangle: return "RECTANGLE";
        case BannerSize::Smart: return "SMART";
    }
    return "BANNER";
}

const AdError kNoFill{509, "No fill"};
const AdError kNetworkError{520, "Network error"};
const AdError kNothingToShow{1022, "No ad ready to show"};
const AdError kShowFailed{1036, "Show failed"};
const AdError kAlreadyShowing{1037, "Another ad is on screen"};

// A rewarded video that did not fill is asked for again this much later, as networks retry.
constexpr double kRewardedRetrySeconds = 10.0;
// A long session on a failing network (a banner load a second) must not grow the record for ever:
// past this many entries the older half goes (the event log keeps them all).
constexpr std::size_t kMaxRecorded = 4096;
}  // namespace

const char* ToString(AdOutcome outcome) {
    switch (outcome) {
        case AdOutcome::Fill: return "fill";
        case AdOutcome::NoFill: return "nofill";
        case AdOutcome::Fail: return "fail";
        case AdOutcome::Instant: return "instant";
    }
    return "fill";
}

std::optional<AdOutcome> ParseAdOutcome(std::string_view text) {
    for (AdOutcome outcome : {AdOutcome::Fill, AdOutcome::NoFill, AdOutcome::Fail, AdOutcome::Instant}) {
        if (text == ToString(outcome)) return outcome;
    }
    return std::nullopt;
}

std::string AdError::ToString() const { return "code " + std::to_string(code) + ": " + description; }

AdMediation& AdMediation::Agent() {
    static AdMediation agent;
    return agent;
}

void AdMediation::Record(std::string_view kind, std::string call) {
    Log::Info("Ads: " + call);
    EventLog::Write("ads", kind, {{"name", std::string_view(call)}});
    if (calls_.size() >= kMaxRecorded) calls_.erase(calls_.begin(), calls_.begin() + kMaxRecorded / 2);
    calls_.push_back(std::move(call));
}

void AdMediation::Callback(std::string call) { Record("callback", std::move(call)); }

std::uint64_t AdMediation::After(double delay, std::function<void()> run) {
    const std::uint64_t order = s_.nextStep++;
    s_.steps.push_back({s_.now + std::max(delay, 0.0), order, std::move(run)});
    return order;
}

void AdMediation::Drop(std::uint64_t& step) {
    if (step == 0) return;
    std::erase_if(s_.steps, [step](const Step& s) { return s.order == step; });
    step = 0;
}

double AdMediation::LoadDelay() const {
    return settings_.outcome == AdOutcome::Instant ? 0.0 : settings_.loadSeconds;
}

void AdMediation::Update(double now) {
    if (now > s_.now) s_.now = now;
    // Only what was due before this call: steps added by the ones run here wait for the next.
    const std::uint64_t limit = s_.nextStep;
    for (;;) {
        auto next = s_.steps.end();
        for (auto it = s_.steps.begin(); it != s_.steps.end(); ++it) {
            if (it->order >= limit || it->due > s_.now) continue;
            if (next == s_.steps.end() || it->due < next->due || (it->due == next->due && it->order < next->order)) next = it;
        }
        if (next == s_.steps.end()) return;
        std::function<void()> run = std::move(next->run);
        s_.steps.erase(next);
        run();
    }
}

void AdMediation::Configure(const AdSettings& settings) { settings_ = settings; }

void AdMediation::SetOutcome(AdOutcome outcome) { settings_.outcome = outcome; }

void AdMediation::ValidateIntegration() { Record("call", "validate integration: stand-in network, outcome " + std::string(ToString(settings_.outcome))); }

void AdMediation::Init(std::string_view appKey) {
    Record("call", "init app key " + std::string(appKey));
    s_.initialized = true;
    AdOverlay::Open();
    LoadRewarded();
}

void AdMediation::LoadRewarded() {
    if (s_.rewarded != Inventory::None) return;
    s_.rewarded = Inventory::Loading;
    After(LoadDelay(), [this] {
        if (settings_.outcome == AdOutcome::NoFill) {
            s_.rewarded = Inventory::None;
            Log::Info("Ads: rewarded video did not fill; asking again in " + std::to_string(static_cast<int>(kRewardedRetrySeconds)) + " s");
            After(kRewardedRetrySeconds, [this] { LoadRewarded(); });
            return;
        }
        s_.rewarded = Inventory::Ready;
        Callback("rewarded video availability changed: true");
        RewardedVideoAvailabilityChangedEvent.Invoke(true);
    });
}

void AdMediation::LoadInterstitial() {
    Record("call", "load interstitial");
    if (s_.interstitial != Inventory::None) return;  // one load at a time, and a ready ad stays
    s_.interstitial = Inventory::Loading;
    After(LoadDelay(), [this] {
        if (settings_.outcome == AdOutcome::NoFill) {
            s_.interstitial = Inventory::None;
            Callback("interstitial load failed: " + kNoFill.ToString());
            InterstitialAdLoadFailedEvent.Invoke(kNoFill);
            return;
        }
        s_.interstitial = Inventory::Ready;
        Callback("interstitial ready");
        InterstitialAdReadyEvent.Invoke();
    });
}

void AdMediation::ShowInterstitial() {
    Record("call", "show interstitial");
    const AdError* error = s_.showing != FullScreenAd::None          ? &kAlreadyShowing
                           : s_.interstitial != Inventory::Ready      ? &kNothingToShow
                           : settings_.outcome == AdOutcome::Fail   ? &kShowFailed
                                                                    : nullptr;
    if (error) {
        if (error == &kShowFailed) s_.interstitial = Inventory::None;  // the failed ad is used up
        After(0, [this, error] {
            Callback("interstitial show failed: " + error->ToString());
            InterstitialAdShowFailedEvent.Invoke(*error);
        });
        return;
    }
    s_.interstitial = Inventory::None;
    StartFullScreen(FullScreenAd::Interstitial);
    After(0, [this] {
        Callback("interstitial show succeeded");
        InterstitialAdShowSucceededEvent.Invoke();
        if (settings_.outcome == AdOutcome::Instant) s_.fullScreenStep = After(0, [this] { EndFullScreen(); });
    });
}

void AdMediation::ShowRewardedVideo() {
    Record("call", "show rewarded video");
    const AdError* error = s_.showing != FullScreenAd::None        ? &kAlreadyShowing
                           : s_.rewarded != Inventory::Ready        ? &kNothingToShow
                           : settings_.outcome == AdOutcome::Fail ? &kShowFailed
                                                                  : nullptr;
    if (error) {
        After(0, [this, error] {
            Callback("rewarded video show failed: " + error->ToString());
            RewardedVideoAdShowFailedEvent.Invoke(*error);
        });
        return;
    }
    s_.rewarded = Inventory::None;
    StartFullScreen(FullScreenAd::Rewarded);
    After(0, [this] {
        Callback("rewarded video availability changed: false");
        RewardedVideoAvailabilityChangedEvent.Invoke(false);
        Callback("rewarded video started");
        RewardedVideoAdStartedEvent.Invoke();
    });
    const bool instant = settings_.outcome == AdOutcome::Instant;
    s_.fullScreenStep = After(instant ? 0.0 : settings_.rewardedSeconds, [this, instant] {
        s_.fullScreenStep = 0;
        s_.rewardGranted = true;
        const AdPlacement placement{settings_.rewardName, settings_.rewardAmount, settings_.placementName};
        Callback("rewarded video rewarded: " + placement.placementName);
        RewardedVideoAdRewardedEvent.Invoke(placement);
        if (instant) s_.fullScreenStep = After(0, [this] { EndFullScreen(); });
    });
}

void AdMediation::StartFullScreen(FullScreenAd ad) {
    s_.showing = ad;
    s_.shownAt = s_.now;
    s_.rewardGranted = false;
}

void AdMediation::EndFullScreen() {
    const FullScreenAd ended = s_.showing;
    if (ended == FullScreenAd::None) return;
    s_.showing = FullScreenAd::None;
    s_.rewardGranted = false;
    Drop(s_.fullScreenStep);
    After(0, [this, ended] {
        if (ended == FullScreenAd::Interstitial) {
            Callback("interstitial closed");
            InterstitialAdClosedEvent.Invoke();
        } else {
            Callback("rewarded video closed");
            RewardedVideoAdClosedEvent.Invoke();
        }
    });
    if (ended == FullScreenAd::Rewarded) LoadRewarded();
}

int AdMediation::CountdownSeconds() const {
    double end = s_.shownAt;
    if (s_.showing == FullScreenAd::Interstitial) end += settings_.interstitialSeconds;
    else if (s_.showing == FullScreenAd::Rewarded && !s_.rewardGranted) end += settings_.rewardedSeconds;
    const double left = end - s_.now;
    return left > 0 ? static_cast<int>(std::ceil(left - 1e-9)) : 0;
}

bool AdMediation::CloseOffered() const {
    if (s_.showing == FullScreenAd::Rewarded) return true;
    if (s_.showing != FullScreenAd::Interstitial) return false;
    return settings_.outcome == AdOutcome::Instant || s_.now + 1e-9 >= s_.shownAt + settings_.interstitialSeconds;
}

void AdMediation::PressClose() {
    if (!CloseOffered()) return;
    Log::Info(s_.showing == FullScreenAd::Rewarded && !s_.rewardGranted ? "Ads: rewarded video closed before its reward"
                                                                    : "Ads: close pressed");
    EndFullScreen();
}

void AdMediation::PressFullScreenAd() {
    if (s_.showing != FullScreenAd::Rewarded) return;
    After(0, [this] {
        const AdPlacement placement{settings_.rewardName, settings_.rewardAmount, settings_.placementName};
        Callback("rewarded video clicked: " + placement.placementName);
        RewardedVideoAdClickedEvent.Invoke(placement);
    });
}

void AdMediation::LoadBanner(BannerSize size, BannerPosition position) {
    Record("call", std::string("load banner ") + SizeName(size) + (position == BannerPosition::Bottom ? " BOTTOM" : " TOP"));
    Drop(s_.bannerLoad);
    s_.bannerLoad = After(LoadDelay(), [this] {
        s_.bannerLoad = 0;
        if (settings_.outcome == AdOutcome::Fill || settings_.outcome == AdOutcome::Instant) {
            s_.bannerShown = true;
            Callback("banner loaded");
            BannerAdLoadedEvent.Invoke();
            return;
        }
        s_.bannerShown = false;
        const AdError& error = settings_.outcome == AdOutcome::NoFill ? kNoFill : kNetworkError;
        Callback("banner load failed: " + error.ToString());
        BannerAdLoadFailedEvent.Invoke(error);
    });
}

void AdMediation::DestroyBanner() {
    Record("call", "destroy banner");
    Drop(s_.bannerLoad);
    s_.bannerShown = false;
}

void AdMediation::PressBanner() {
    if (!s_.bannerShown) return;
    After(0, [this] {
        Callback("banner clicked");
        BannerAdClickedEvent.Invoke();
    });
}

void AdMediation::Reset() {
    AdOverlay::Close();
    ForEachEvent([](auto& event) { event.RemoveAllListeners(); });
    settings_ = AdSettings{};
    calls_.clear();
    s_ = State{};
}

}  // namespace Engine::Sdk
