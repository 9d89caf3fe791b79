/*
 * Plays an ad network on a clock of its own. Calls such as LoadInterstitial check and change the
 * state in s_, then queue a step with After; Update moves the clock and runs the steps that have
 * come due, and those raise the events. Nothing is answered until Update runs, which the overlay
 * opened by Init sees to each frame. Each full-screen kind has an inventory that goes from None
 * through Loading to Ready, and s_.showing keeps two such ads from being up together.
 */
#include "platform/sdk/AdMediation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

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

// The show methods keep pointers to these constants in queued steps and compare their addresses,
// so they must outlive the steps and stay single objects.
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
// Room kept in each recorded call, and in the texts a call is composed in; a longer one grows its
// string once.
constexpr std::size_t kCallRoom = 64;
// Steps pending at once: a load of each kind, a show and its callbacks.
constexpr std::size_t kStepRoom = 32;

/// "code 509: No fill", appended.
void AppendError(const AdError& error, std::string& out) {
    // 16 characters hold the longest 32-bit code, "-2147483648" with 11. to_chars writes no
    // terminator, hence the append by range.
    char code[16];
    const auto end = std::to_chars(code, code + sizeof code, error.code).ptr;
    out += "code ";
    out.append(code, end);
    out += ": ";
    out += error.description;
}

AdPlacement PlacementOf(const AdSettings& settings) { return {settings.rewardName, settings.rewardAmount, settings.placementName}; }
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

// The match is exact and case-sensitive: "nofill" parses, "NoFill" gives nullopt. A new outcome
// has to be added to this list as well as to ToString, or its name will not parse.
std::optional<AdOutcome> ParseAdOutcome(std::string_view text) {
    for (AdOutcome outcome : {AdOutcome::Fill, AdOutcome::NoFill, AdOutcome::Fail, AdOutcome::Instant}) {
        if (text == ToString(outcome)) return outcome;
    }
    return std::nullopt;
}

std::string AdError::ToString() const {
    std::string text;
    AppendError(*this, text);
    return text;
}

// placement_ is built from settings_, which works because settings_ is declared first in the
// class. calls_ has its full length from the start; recorded_ tells how many entries count.
AdMediation::AdMediation() : placement_(PlacementOf(settings_)), calls_(kMaxRecorded) {
    for (std::string& call : calls_) call.reserve(kCallRoom);
    for (std::string* text : {&text_, &detail_, &line_}) text->reserve(2 * kCallRoom);
    s_.steps.reserve(kStepRoom);
}

AdMediation& AdMediation::Agent() {
    static AdMediation agent;
    return agent;
}

void AdMediation::Record(std::string_view kind, std::string_view call) {
    line_.assign("Ads: ");
    line_ += call;
    Log::Info(line_);
    EventLog::Write("ads", kind, {{"name", call}});
    // When all 4096 entries are in use, the newer 2048 move to the front and recorded_ drops to
    // 2048, so the next call overwrites the oldest string. Calls() stays one contiguous span,
    // oldest first, but a span taken earlier now shows other entries.
    if (recorded_ == calls_.size()) {
        // The older half goes; its strings, moved behind the newer half, keep their room.
        std::rotate(calls_.begin(), calls_.begin() + kMaxRecorded / 2, calls_.end());
        recorded_ -= kMaxRecorded / 2;
    }
    calls_[recorded_++].assign(call);
}

void AdMediation::Callback(std::string_view what, std::string_view detail) {
    text_.assign(what);
    text_ += detail;
    Record("callback", text_);
}

// The error is composed in detail_ because the other overload overwrites text_ before it appends
// the detail; a detail held in text_ would be lost.
void AdMediation::Callback(std::string_view what, const AdError& error) {
    detail_.clear();
    AppendError(error, detail_);
    Callback(what, detail_);
}

// The delay counts from the last Update, not from the real time of the call, and a negative one
// counts as 0. The returned number is both the tie-breaker for steps due together and the handle
// for Drop; numbering starts at 1, so 0 can mean "no step".
std::uint64_t AdMediation::After(double delay, std::function<void()> run) {
    const std::uint64_t order = s_.nextStep++;
    s_.steps.push_back({s_.now + std::max(delay, 0.0), order, std::move(run)});
    return order;
}

// A number whose step has already run matches nothing and is just cleared, so callers need not
// check first.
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
    // Each pass picks the earliest due step, the lower number winning a tie. At time 4, step 7 due
    // at 2.5 runs before step 5 due at 3. The search starts afresh each time because a step may
    // add or drop others.
    for (;;) {
        auto next = s_.steps.end();
        for (auto it = s_.steps.begin(); it != s_.steps.end(); ++it) {
            if (it->order >= limit || it->due > s_.now) continue;
            if (next == s_.steps.end() || it->due < next->due || (it->due == next->due && it->order < next->order)) next = it;
        }
        if (next == s_.steps.end()) return;
        // The function is moved out and its entry erased before it runs: the step may push to
        // s_.steps, which can reallocate the vector and would destroy a function still running
        // inside it.
        std::function<void()> run = std::move(next->run);
        s_.steps.erase(next);
        run();
    }
}

// Steps already queued keep their due times. Placement and settings change together, so a reward
// granted later reports the new placement.
void AdMediation::Configure(const AdSettings& settings) {
    settings_ = settings;
    placement_ = PlacementOf(settings_);
}

void AdMediation::SetOutcome(AdOutcome outcome) { settings_.outcome = outcome; }

void AdMediation::ValidateIntegration() { Record("call", "validate integration: stand-in network, outcome " + std::string(ToString(settings_.outcome))); }

// Opening the overlay gives the clock its driver. Without a SceneManager no overlay is made, and
// the load below is answered only if something else calls Update. A second Init neither opens
// another overlay nor restarts a load under way.
void AdMediation::Init(std::string_view appKey) {
    Record("call", "init app key " + std::string(appKey));
    s_.initialized = true;
    AdOverlay::Open();
    LoadRewarded();
}

void AdMediation::LoadRewarded() {
    if (s_.rewarded != Inventory::None) return;
    s_.rewarded = Inventory::Loading;
    // The outcome is read here, when the load ends, while LoadDelay read it at the start; a
    // SetOutcome in between changes the answer but not the wait.
    After(LoadDelay(), [this] {
        if (settings_.outcome == AdOutcome::NoFill) {
            // Back to None before the retry is queued, since LoadRewarded returns at once in any
            // other state. With the default one-second load, the next answer comes about 11
            // seconds after this one.
            s_.rewarded = Inventory::None;
            char line[80];
            std::snprintf(line, sizeof line, "Ads: rewarded video did not fill; asking again in %d s", static_cast<int>(kRewardedRetrySeconds));
            Log::Info(line);
            After(kRewardedRetrySeconds, [this] { LoadRewarded(); });
            return;
        }
        // The state is set before the event, so a listener can show the video from inside its
        // callback.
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
            // Cleared before the event so that a listener may ask for another load right away;
            // while the state was Loading that call would be ignored.
            s_.interstitial = Inventory::None;
            Callback("interstitial load failed: ", kNoFill);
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
    // The order decides which error is reported: an ad on screen comes first, then a missing ad,
    // and only a show that could have worked fails with kShowFailed. The first two leave the
    // inventory as it was.
    const AdError* error = s_.showing != FullScreenAd::None          ? &kAlreadyShowing
                           : s_.interstitial != Inventory::Ready      ? &kNothingToShow
                           : settings_.outcome == AdOutcome::Fail   ? &kShowFailed
                                                                    : nullptr;
    if (error) {
        if (error == &kShowFailed) s_.interstitial = Inventory::None;  // the failed ad is used up
        After(0, [this, error] {
            Callback("interstitial show failed: ", *error);
            InterstitialAdShowFailedEvent.Invoke(*error);
        });
        return;
    }
    // The ad is used up as soon as it is shown, so the next one can be loaded while this one is
    // still on screen.
    s_.interstitial = Inventory::None;
    StartFullScreen(FullScreenAd::Interstitial);
    After(0, [this] {
        Callback("interstitial show succeeded");
        InterstitialAdShowSucceededEvent.Invoke();
        // An instant interstitial takes three Updates: the first reports success, the second ends
        // the ad, the third reports it closed. Keeping the step's number lets EndFullScreen drop
        // it if the ad is closed sooner.
        if (settings_.outcome == AdOutcome::Instant) s_.fullScreenStep = After(0, [this] { EndFullScreen(); });
    });
}

void AdMediation::ShowRewardedVideo() {
    Record("call", "show rewarded video");
    // Same order of checks as for the interstitial, but a failed show leaves the video Ready, so
    // no reload is started.
    const AdError* error = s_.showing != FullScreenAd::None        ? &kAlreadyShowing
                           : s_.rewarded != Inventory::Ready        ? &kNothingToShow
                           : settings_.outcome == AdOutcome::Fail ? &kShowFailed
                                                                  : nullptr;
    if (error) {
        After(0, [this, error] {
            Callback("rewarded video show failed: ", *error);
            RewardedVideoAdShowFailedEvent.Invoke(*error);
        });
        return;
    }
    s_.rewarded = Inventory::None;
    StartFullScreen(FullScreenAd::Rewarded);
    // Queued before the reward step, so "started" comes before "rewarded" even when both are due
    // in the same Update, as with the Instant outcome.
    After(0, [this] {
        Callback("rewarded video availability changed: false");
        RewardedVideoAvailabilityChangedEvent.Invoke(false);
        Callback("rewarded video started");
        RewardedVideoAdStartedEvent.Invoke();
    });
    const bool instant = settings_.outcome == AdOutcome::Instant;
    // instant is captured when the show begins, so a later SetOutcome does not change how this ad
    // ends. Without it the ad stays up after the reward until PressClose; closing earlier drops
    // this step, and no reward is given.
    s_.fullScreenStep = After(instant ? 0.0 : settings_.rewardedSeconds, [this, instant] {
        s_.fullScreenStep = 0;
        s_.rewardGranted = true;
        Callback("rewarded video rewarded: ", placement_.placementName);
        RewardedVideoAdRewardedEvent.Invoke(placement_);
        if (instant) s_.fullScreenStep = After(0, [this] { EndFullScreen(); });
    });
}

void AdMediation::StartFullScreen(FullScreenAd ad) {
    s_.showing = ad;
    s_.shownAt = s_.now;
    s_.rewardGranted = false;
}

// The state is cleared at once and only the callback waits, so another ad can be shown before
// "closed" is reported. ended is copied because s_.showing no longer tells which ad it was.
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
    // Called after the closed step is queued, so the closed callback comes before the new
    // availability even when the load takes no time.
    if (ended == FullScreenAd::Rewarded) LoadRewarded();
}

// Rounds up: an interstitial shown at 10 with 5 seconds to play reads 3 at 12.3 and 0 from 15 on.
// The 1e-9 keeps rounding noise from turning 3 into 4. With no ad, or once the reward is granted,
// end stays at shownAt and the result is 0.
int AdMediation::CountdownSeconds() const {
    double end = s_.shownAt;
    if (s_.showing == FullScreenAd::Interstitial) end += settings_.interstitialSeconds;
    else if (s_.showing == FullScreenAd::Rewarded && !s_.rewardGranted) end += settings_.rewardedSeconds;
    const double left = end - s_.now;
    return left > 0 ? static_cast<int>(std::ceil(left - 1e-9)) : 0;
}

// Uses the same 1e-9 margin as CountdownSeconds, so the control appears as the count reaches 0.
bool AdMediation::CloseOffered() const {
    if (s_.showing == FullScreenAd::Rewarded) return true;
    if (s_.showing != FullScreenAd::Interstitial) return false;
    return settings_.outcome == AdOutcome::Instant || s_.now + 1e-9 >= s_.shownAt + settings_.interstitialSeconds;
}

void AdMediation::PressClose() {
    if (!CloseOffered()) return;
    // Logged before EndFullScreen, which clears both values read here.
    Log::Info(s_.showing == FullScreenAd::Rewarded && !s_.rewardGranted ? "Ads: rewarded video closed before its reward"
                                                                    : "Ads: close pressed");
    EndFullScreen();
}

void AdMediation::PressFullScreenAd() {
    if (s_.showing != FullScreenAd::Rewarded) return;
    After(0, [this] {
        Callback("rewarded video clicked: ", placement_.placementName);
        RewardedVideoAdClickedEvent.Invoke(placement_);
    });
}

void AdMediation::LoadBanner(BannerSize size, BannerPosition position) {
    text_.assign("load banner ");
    text_ += SizeName(size);
    text_ += position == BannerPosition::Bottom ? " BOTTOM" : " TOP";
    Record("call", text_);
    // Only the latest request gets an answer: a load still pending is dropped. The banner on
    // screen stays until the new load ends, and a failed load takes it down too.
    Drop(s_.bannerLoad);
    s_.bannerLoad = After(LoadDelay(), [this] {
        // Cleared before the events; a listener that calls LoadBanner stores a new number here,
        // which a later reset would wipe out.
        s_.bannerLoad = 0;
        if (settings_.outcome == AdOutcome::Fill || settings_.outcome == AdOutcome::Instant) {
            s_.bannerShown = true;
            Callback("banner loaded");
            BannerAdLoadedEvent.Invoke();
            return;
        }
        s_.bannerShown = false;
        const AdError& error = settings_.outcome == AdOutcome::NoFill ? kNoFill : kNetworkError;
        Callback("banner load failed: ", error);
        BannerAdLoadFailedEvent.Invoke(error);
    });
}

void AdMediation::DestroyBanner() {
    Record("call", "destroy banner");
    // Without this, a load under way would bring the banner back after it was destroyed.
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

// Assigning a fresh State would discard the step vector's storage, so the vector is moved out,
// emptied and put back. Pending steps must go, since numbering restarts at 1 and old numbers would
// clash with new ones.
void AdMediation::Reset() {
    AdOverlay::Close();
    ForEachEvent([](auto& event) { event.RemoveAllListeners(); });
    settings_ = AdSettings{};
    placement_ = PlacementOf(settings_);
    recorded_ = 0;
    std::vector<Step> steps = std::move(s_.steps);  // keeps its room
    steps.clear();
    s_ = State{};
    s_.steps = std::move(steps);
}

}  // namespace Engine::Sdk
