#pragma once
// Stand-in for the ad mediation SDK, with a network behind it that answers as a real one does:
// loads take a while and then fill or fail, shows can fail, an interstitial or a rewarded video
// covers the screen until its close control is pressed, and a banner sits in a strip at the
// bottom. What the network answers is set by AdSettings (content/services.json "ads", the
// --ads flag).
//
// Everything runs on the main thread: calls record what is due, and Update() (once a frame, from
// the overlay's behaviour) carries out what has come due and raises the callbacks, so a callback
// never runs inside the call that caused it. Every call and every callback is logged
// ("Ads: load interstitial"), kept in Calls() and written as an "ads" line to the event log.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/UiEvent.h"

namespace Engine::Sdk {

enum class BannerSize { Banner, Large, Rectangle, Smart };
enum class BannerPosition { Top, Bottom };

/// What the network answers.
enum class AdOutcome {
    Fill,     ///< loads fill after the load delay, shows play
    NoFill,   ///< loads end after the load delay with no ad; no rewarded video becomes available
    Fail,     ///< loads fill, every show fails; banner loads fail
    Instant,  ///< loads fill at once and ads end at once, the reward granted (tests, bots)
};

/// "fill", "nofill", "fail", "instant".
const char* ToString(AdOutcome outcome);
std::optional<AdOutcome> ParseAdOutcome(std::string_view text);

struct AdSettings {
    AdOutcome outcome = AdOutcome::Fill;
    /// Seconds a load takes before it fills or fails.
    double loadSeconds = 1.0;
    /// Seconds an interstitial plays before its close control appears.
    double interstitialSeconds = 5.0;
    /// Seconds a rewarded video plays before the reward is granted.
    double rewardedSeconds = 10.0;
    /// The placement the network reports for rewarded videos.
    std::string rewardName = "Coins";
    std::int32_t rewardAmount = 1;
    std::string placementName = "DefaultRewardedVideo";
};

/// A rewarded placement as the network reports it.
struct AdPlacement {
    std::string rewardName;
    std::int32_t rewardAmount = 0;
    std::string placementName;
};

/// An error the network reports.
struct AdError {
    std::int32_t code = 0;
    std::string description;
    /// "code 509: No fill".
    std::string ToString() const;
};

/// The SDK's callbacks: listeners run in the order they were added, on the main thread.
template <class... Args>
using SdkEvent = Ui::UiEvent<Args...>;

/// The full-screen ad on screen.
enum class FullScreenAd { None, Interstitial, Rewarded };

class AdMediation {
public:
    /// The SDK agent (one per process).
    static AdMediation& Agent();

    // ---- The SDK's calls.
    /// Checks the integration (logs the result).
    void ValidateIntegration();
    /// Starts the SDK with the app key; a rewarded video starts loading.
    void Init(std::string_view appKey);
    bool IsInitialized() const { return s_.initialized; }

    bool IsInterstitialReady() const { return s_.interstitial == Inventory::Ready; }
    /// Loads an interstitial (a load already under way or a ready one makes this a no-op).
    void LoadInterstitial();
    /// Shows the ready interstitial; without one the show fails.
    void ShowInterstitial();

    bool IsRewardedVideoAvailable() const { return s_.rewarded == Inventory::Ready; }
    /// Shows the available rewarded video; without one the show fails.
    void ShowRewardedVideo();

    /// Loads a banner; once loaded it replaces the one on screen.
    void LoadBanner(BannerSize size, BannerPosition position);
    /// Removes the banner and drops a load under way.
    void DestroyBanner();

    // ---- The SDK's callbacks.
    SdkEvent<const AdPlacement&> RewardedVideoAdClickedEvent;
    SdkEvent<bool> RewardedVideoAvailabilityChangedEvent;
    SdkEvent<const AdPlacement&> RewardedVideoAdRewardedEvent;
    SdkEvent<const AdError&> RewardedVideoAdShowFailedEvent;
    SdkEvent<> RewardedVideoAdClosedEvent;
    SdkEvent<> RewardedVideoAdStartedEvent;
    SdkEvent<> BannerAdLoadedEvent;
    SdkEvent<const AdError&> BannerAdLoadFailedEvent;
    SdkEvent<> BannerAdClickedEvent;
    SdkEvent<const AdError&> InterstitialAdLoadFailedEvent;
    /// Not listened to by the game: a ready interstitial is asked for with IsInterstitialReady.
    SdkEvent<> InterstitialAdReadyEvent;
    SdkEvent<> InterstitialAdShowSucceededEvent;
    SdkEvent<const AdError&> InterstitialAdShowFailedEvent;
    SdkEvent<> InterstitialAdClosedEvent;

    // ---- The network: settings, the clock, what the player does with the ads.
    void Configure(const AdSettings& settings);
    const AdSettings& Settings() const { return settings_; }
    /// Changes only the outcome; loads and shows still under way end by the new one.
    void SetOutcome(AdOutcome outcome);
    /// Advances the network's clock to `now` (seconds, never going back) and carries out, in order,
    /// what has come due, raising the callbacks. What that raises waits for the next Update.
    void Update(double now);
    /// The network's clock: the time of the last Update.
    double Now() const { return s_.now; }

    /// The full-screen ad's close control; does nothing while it is not offered.
    void PressClose();
    /// A press on the full-screen ad's picture (a rewarded video reports a click).
    void PressFullScreenAd();
    /// A press on the banner.
    void PressBanner();

    FullScreenAd Showing() const { return s_.showing; }
    /// Whole seconds left on the full-screen ad's countdown (to the close control for an
    /// interstitial, to the reward for a rewarded video); 0 when it has run out.
    int CountdownSeconds() const;
    /// Whether the close control is offered (an interstitial after its countdown; a rewarded
    /// video at any time, ending it early without the reward).
    bool CloseOffered() const;
    /// Whether the rewarded video on screen has granted its reward.
    bool RewardGranted() const { return s_.rewardGranted; }
    bool BannerShown() const { return s_.bannerShown; }

    /// The calls and callbacks so far (the latest few thousand), as logged without the "Ads: "
    /// prefix, oldest first.
    std::span<const std::string> Calls() const { return {calls_.data(), recorded_}; }
    /// Back to a fresh agent: default settings, no listeners, nothing loaded or recorded (tests).
    void Reset();

private:
    enum class Inventory { None, Loading, Ready };
    struct Step {
        double due = 0;
        std::uint64_t order = 0;
        std::function<void()> run;
    };

    template <class F>
    void ForEachEvent(F f) {
        f(RewardedVideoAdClickedEvent), f(RewardedVideoAvailabilityChangedEvent), f(RewardedVideoAdRewardedEvent);
        f(RewardedVideoAdShowFailedEvent), f(RewardedVideoAdClosedEvent), f(RewardedVideoAdStartedEvent);
        f(BannerAdLoadedEvent), f(BannerAdLoadFailedEvent), f(BannerAdClickedEvent);
        f(InterstitialAdLoadFailedEvent), f(InterstitialAdReadyEvent), f(InterstitialAdShowSucceededEvent);
        f(InterstitialAdShowFailedEvent), f(InterstitialAdClosedEvent);
    }
    AdMediation();
    /// Logs, writes and records one call or callback; `call` may be text_.
    void Record(std::string_view kind, std::string_view call);
    /// "what" followed by `detail`.
    void Callback(std::string_view what, std::string_view detail = {});
    void Callback(std::string_view what, const AdError& error);
    /// Runs `run` in the first Update at or after now + `delay`; returns the step's number.
    std::uint64_t After(double delay, std::function<void()> run);
    /// Drops a step that has not run, and forgets its number.
    void Drop(std::uint64_t& step);
    double LoadDelay() const;
    void LoadRewarded();
    void StartFullScreen(FullScreenAd ad);
    void EndFullScreen();

    /// Everything a fresh agent starts from.
    struct State {
        std::vector<Step> steps;
        std::uint64_t nextStep = 1;
        double now = 0;
        bool initialized = false;
        Inventory interstitial = Inventory::None;
        Inventory rewarded = Inventory::None;
        std::uint64_t bannerLoad = 0;
        bool bannerShown = false;
        FullScreenAd showing = FullScreenAd::None;
        double shownAt = 0;
        std::uint64_t fullScreenStep = 0;
        bool rewardGranted = false;
    };

    AdSettings settings_;
    /// What the network reports for rewarded videos, from settings_.
    AdPlacement placement_;
    // A ring of kept strings (the recorded ones first), and kept texts to compose a call's text and
    // its log line in: recording a call takes nothing from the heap.
    std::vector<std::string> calls_;
    std::size_t recorded_ = 0;
    std::string text_, detail_, line_;
    State s_;
};

}  // namespace Engine::Sdk
