// The stand-in ad network on its own clock: load delays, each outcome, the full-screen ads'
// countdowns and close control, the banner, the record of calls and callbacks, and callbacks that
// never run inside the call that caused them.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "platform/sdk/AdMediation.h"

namespace {

using Engine::Sdk::AdError;
using Engine::Sdk::AdMediation;
using Engine::Sdk::AdOutcome;
using Engine::Sdk::AdPlacement;
using Engine::Sdk::AdSettings;
using Engine::Sdk::BannerPosition;
using Engine::Sdk::BannerSize;
using Engine::Sdk::FullScreenAd;

// Drives the one shared ad agent on a clock that moves only when a test calls At, so no test waits
// in real time. Because the agent outlives each test, it is reset both before use and in TearDown.
class AdNetwork : public ::testing::Test {
protected:
    void SetUp() override { Start(AdOutcome::Fill); }
    void TearDown() override { sdk.Reset(); }

    // Puts the agent into a known state with the given outcome. SetUp has already started it with
    // Fill, and a test may call this again for another outcome. The settings go in before Init
    // because a rewarded video begins loading without being asked for.
    void Start(AdOutcome outcome) {
        sdk.Reset();
        AdSettings settings;
        settings.outcome = outcome;
        settings.loadSeconds = 1.0;
        settings.interstitialSeconds = 5;
        settings.rewardedSeconds = 10;
        sdk.Configure(settings);
        sdk.Init("key");
        now = 0;
    }
    // Takes a point in time, not a step: At(1) twice is two updates at the same moment.
    void At(double t) {
        now = t;
        sdk.Update(now);
    }
    // Counts entries equal to the whole text. Calls made and callbacks run share this one record.
    std::size_t Count(const std::string& call) const {
        return static_cast<std::size_t>(std::count(sdk.Calls().begin(), sdk.Calls().end(), call));
    }

    AdMediation& sdk = AdMediation::Agent();
    double now = 0;
};

TEST_F(AdNetwork, ALoadFillsAfterItsDelayAndNotBefore) {
    sdk.LoadInterstitial();
    // The load was asked for at 0 and takes 1.0 second, so 0.99 is just too early and 1.0 is just
    // enough.
    At(0.99);
    EXPECT_FALSE(sdk.IsInterstitialReady());
    EXPECT_FALSE(sdk.IsRewardedVideoAvailable());
    At(1.0);
    EXPECT_TRUE(sdk.IsInterstitialReady());
    EXPECT_TRUE(sdk.IsRewardedVideoAvailable()) << "a rewarded video loads from the start";
    EXPECT_EQ(Count("interstitial ready"), 1u);
}

TEST_F(AdNetwork, CallbacksRunInALaterUpdateNeverInsideTheCall) {
    Start(AdOutcome::Instant);
    int loaded = 0;
    sdk.BannerAdLoadedEvent.AddListener([&loaded] { ++loaded; });
    sdk.LoadBanner(BannerSize::Banner, BannerPosition::Bottom);
    EXPECT_EQ(loaded, 0);
    // No time passes here; the update alone is what delivers the callback.
    At(0);
    EXPECT_EQ(loaded, 1);
}

TEST_F(AdNetwork, AnInterstitialOffersItsCloseControlOnlyAfterItsCountdown) {
    sdk.LoadInterstitial();
    At(1);
    int succeeded = 0, closed = 0;
    sdk.InterstitialAdShowSucceededEvent.AddListener([&succeeded] { ++succeeded; });
    sdk.InterstitialAdClosedEvent.AddListener([&closed] { ++closed; });
    sdk.ShowInterstitial();
    EXPECT_EQ(sdk.Showing(), FullScreenAd::Interstitial);
    EXPECT_FALSE(sdk.IsInterstitialReady()) << "the shown ad is used up";
    At(1.5);
    EXPECT_EQ(succeeded, 1);
    // The ad was shown at 1 with 5 seconds to run. At 1.5 there are 4.5 left, which reads as 5,
    // and at 5.9 the last 0.1 reads as 1, so the countdown rounds up.
    EXPECT_EQ(sdk.CountdownSeconds(), 5);
    // This press comes too early and must be dropped, not kept until the countdown ends.
    sdk.PressClose();
    At(2);
    EXPECT_EQ(sdk.Showing(), FullScreenAd::Interstitial) << "no close during the countdown";
    At(5.9);
    EXPECT_EQ(sdk.CountdownSeconds(), 1);
    EXPECT_FALSE(sdk.CloseOffered());
    At(6.0);
    EXPECT_TRUE(sdk.CloseOffered());
    sdk.PressClose();
    // The ad leaves the screen within PressClose itself, but the closed callback waits for the
    // next update.
    EXPECT_EQ(sdk.Showing(), FullScreenAd::None);
    EXPECT_EQ(closed, 0);
    At(6.1);
    EXPECT_EQ(closed, 1);
}

TEST_F(AdNetwork, ARewardedVideoGrantsAfterItsCountdownAndItsCloseEndsItEarlyWithout) {
    At(1);
    std::vector<std::string> heard;
    sdk.RewardedVideoAdStartedEvent.AddListener([&heard] { heard.push_back("started"); });
    sdk.RewardedVideoAdRewardedEvent.AddListener([&heard](const AdPlacement& p) { heard.push_back("rewarded " + p.placementName); });
    sdk.RewardedVideoAdClosedEvent.AddListener([&heard] { heard.push_back("closed"); });
    sdk.RewardedVideoAvailabilityChangedEvent.AddListener([&heard](bool a) { heard.push_back(a ? "available" : "unavailable"); });
    sdk.ShowRewardedVideo();
    EXPECT_TRUE(sdk.CloseOffered()) << "a rewarded video can be closed at any time";
    // Shown at 1 with a countdown of 10, so the reward is due at 11.0 and not at 10.9.
    At(10.9);
    EXPECT_FALSE(sdk.RewardGranted());
    At(11.0);
    EXPECT_TRUE(sdk.RewardGranted());
    sdk.PressClose();
    At(11.1);
    // Far enough after the close for the next video's one-second load to finish, which gives the
    // last "available".
    At(12.2);
    EXPECT_EQ(heard, (std::vector<std::string>{"unavailable", "started", "rewarded DefaultRewardedVideo", "closed", "available"}));

    heard.clear();
    sdk.ShowRewardedVideo();
    // The second video started at 12.2 and would grant at 22.2, so closing it at 15 is early. The
    // update at 30 lies past that moment and still must bring no reward.
    At(15);
    sdk.PressClose();
    At(30);
    EXPECT_EQ(heard, (std::vector<std::string>{"unavailable", "started", "closed", "available"})) << "closed early: no reward";
}

// What each outcome makes of a load and a show.
struct Case {
    AdOutcome outcome;
    bool interstitialFills;
    bool rewardedAvailable;
    bool bannerLoads;
    // Whether ShowRewardedVideo puts a video on the screen.
    bool showsPlay;
};

// Takes the agent's set-up from AdNetwork and one row of the table below for each run.
class Outcomes : public AdNetwork, public ::testing::WithParamInterface<Case> {};

TEST_P(Outcomes, DecideLoadsAndShows) {
    const Case& c = GetParam();
    Start(c.outcome);
    std::vector<std::string> errors;
    // The four failure events share one list, since the last check asks only whether anything
    // failed.
    sdk.InterstitialAdLoadFailedEvent.AddListener([&errors](const AdError& e) { errors.push_back(e.ToString()); });
    sdk.BannerAdLoadFailedEvent.AddListener([&errors](const AdError& e) { errors.push_back(e.ToString()); });
    sdk.InterstitialAdShowFailedEvent.AddListener([&errors](const AdError& e) { errors.push_back(e.ToString()); });
    sdk.RewardedVideoAdShowFailedEvent.AddListener([&errors](const AdError& e) { errors.push_back(e.ToString()); });
    sdk.LoadInterstitial();
    sdk.LoadBanner(BannerSize::Banner, BannerPosition::Bottom);
    At(1);
    // Callbacks run in a later update than their cause, so a second update at the same time lets
    // through what the first one queued.
    At(1);
    EXPECT_EQ(sdk.IsInterstitialReady(), c.interstitialFills);
    EXPECT_EQ(sdk.IsRewardedVideoAvailable(), c.rewardedAvailable);
    EXPECT_EQ(sdk.BannerShown(), c.bannerLoads);
    sdk.ShowRewardedVideo();
    EXPECT_EQ(sdk.Showing() == FullScreenAd::Rewarded, c.showsPlay);
    At(100);
    At(100);
    if (c.outcome == AdOutcome::Instant) {
        EXPECT_EQ(sdk.Showing(), FullScreenAd::None) << "instant ads end by themselves";
    }
    // An outcome must report at least one error if any of these flags is false, and none if all
    // three are true.
    EXPECT_EQ(errors.empty(), c.interstitialFills && c.bannerLoads && c.showsPlay) << ::testing::PrintToString(errors);
}

// Fail still loads the full-screen ads but refuses to play them, while NoFill stops at the load.
// Fill and Instant have equal rows and differ in the check that instant ads end by themselves.
INSTANTIATE_TEST_SUITE_P(Network, Outcomes,
                         ::testing::Values(Case{AdOutcome::Fill, true, true, true, true},
                                           Case{AdOutcome::Instant, true, true, true, true},
                                           Case{AdOutcome::NoFill, false, false, false, false},
                                           Case{AdOutcome::Fail, true, true, false, false}));

TEST_F(AdNetwork, EveryCallbackOfEveryOutcomeRunsOnTheThreadThatUpdates) {
    std::vector<std::thread::id> threads;
    int kinds = 0;
    auto note = [&threads] { threads.push_back(std::this_thread::get_id()); };
    std::vector<bool> heard(14, false);
    // Adds a listener that marks its index and notes the thread. The parameter pack lets one
    // lambda serve events with and without arguments. The index is captured by value because the
    // listener outlives this call.
    auto listen = [&](auto& event, int index) {
        ++kinds;
        event.AddListener([&, index](auto&&...) {
            heard[static_cast<std::size_t>(index)] = true;
            note();
        });
    };
    // No single outcome raises both the success and the failure callbacks, so heard gathers over
    // all three runs.
    for (AdOutcome outcome : {AdOutcome::Fill, AdOutcome::NoFill, AdOutcome::Fail}) {
        Start(outcome);
        // Counted afresh for each outcome, so the final check sees 14 and not 42.
        kinds = 0;
        listen(sdk.RewardedVideoAdClickedEvent, 0);
        listen(sdk.RewardedVideoAvailabilityChangedEvent, 1);
        listen(sdk.RewardedVideoAdRewardedEvent, 2);
        listen(sdk.RewardedVideoAdShowFailedEvent, 3);
        listen(sdk.RewardedVideoAdClosedEvent, 4);
        listen(sdk.RewardedVideoAdStartedEvent, 5);
        listen(sdk.BannerAdLoadedEvent, 6);
        listen(sdk.BannerAdLoadFailedEvent, 7);
        listen(sdk.BannerAdClickedEvent, 8);
        listen(sdk.InterstitialAdLoadFailedEvent, 9);
        listen(sdk.InterstitialAdReadyEvent, 10);
        listen(sdk.InterstitialAdShowSucceededEvent, 11);
        listen(sdk.InterstitialAdShowFailedEvent, 12);
        listen(sdk.InterstitialAdClosedEvent, 13);
        sdk.LoadInterstitial();
        sdk.LoadBanner(BannerSize::Banner, BannerPosition::Bottom);
        At(1);
        // The banner can be pressed only once it has loaded, hence after the update at 1.
        sdk.PressBanner();
        sdk.ShowInterstitial();
        At(2);
        // The interstitial was shown at 1 and can be closed from 6 on.
        At(7);
        sdk.PressClose();
        At(8);
        sdk.ShowRewardedVideo();
        At(9);
        // Pressed while the video is up, to bring its clicked callback.
        sdk.PressFullScreenAd();
        // The video was shown at 8 and grants at 18, so the reward comes before the close.
        At(20);
        sdk.PressClose();
        At(21);
    }
    EXPECT_EQ(kinds, 14);
    for (std::size_t i = 0; i < heard.size(); ++i) EXPECT_TRUE(heard[i]) << "callback " << i << " never ran";
    // With no entries the loop below would pass without checking anything.
    ASSERT_FALSE(threads.empty());
    for (const std::thread::id& id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(AdNetwork, ADestroyedBannerDropsItsLoadAndEveryCallIsRecorded) {
    sdk.LoadBanner(BannerSize::Banner, BannerPosition::Bottom);
    // Destroyed before its one-second load is over, so the update at 2 has no banner left to show.
    sdk.DestroyBanner();
    At(2);
    EXPECT_FALSE(sdk.BannerShown());
    EXPECT_EQ(Count("banner loaded"), 0u);
    EXPECT_EQ(Count("load banner BANNER BOTTOM"), 1u);
    EXPECT_EQ(Count("destroy banner"), 1u);
    // The last word is the key given to Init. One entry, because Start resets the agent before its
    // single Init.
    EXPECT_EQ(Count("init app key key"), 1u);
}

TEST(AdOutcomeNames, ReadBackAndRejectOthers) {
    for (AdOutcome outcome : {AdOutcome::Fill, AdOutcome::NoFill, AdOutcome::Fail, AdOutcome::Instant}) {
        // The parser gives an optional, which equals the outcome only if it holds a value.
        EXPECT_EQ(Engine::Sdk::ParseAdOutcome(Engine::Sdk::ToString(outcome)), outcome);
    }
    // The match is exact: a capital, a hyphen or a trailing space is enough to be refused.
    for (const char* bad : {"", "Fill", "no-fill", "fill "}) EXPECT_FALSE(Engine::Sdk::ParseAdOutcome(bad).has_value()) << bad;
}

}  // namespace
