// Interstitials through the wrapper: the pacing on real time, the request spacing on game time, the
// reports, the mute, and the follow-up request after every close.
#include "AdWrapperFixture.h"
#include "platform/engine/MasterVolume.h"
#include "services/RewardedResult.h"

namespace ServicesTest {
namespace {

// Checks when an interstitial may show, when a new one is requested and what gets reported. Tests
// work with two clocks: they set realNow by hand for the gap between ads, and step frames for
// loading, request spacing and callbacks. ReadyWrapper brings a wrapper to the point where an ad
// is loaded, and LeaveAt then plays one level exit and waits until the next ad can be ready. Tests
// that need a pending or failing load make their own wrapper instead.
class Interstitial : public AdWrapperTest {
protected:
    /// The wrapper with an interstitial ready, on a network that ends ads at once.
    IronSourceWrapper& ReadyWrapper(AdOutcome outcome = AdOutcome::Instant) {
        // The load takes 0.5 s, so the 1 s run below is enough to have an ad ready.
        IronSourceWrapper& ads = MakeWrapper(Network(outcome, 0.5));
        ads.RequestInterstitial();
        TickSeconds(1);
        // This has to be an EXPECT: gtest's ASSERT macros return without a value, so they do not
        // compile in a function that returns one.
        EXPECT_TRUE(AdMediation::Agent().IsInterstitialReady());
        return ads;
    }
    /// Leaves a level at real time `at` (as Helper.LoadLevel does) and lets the ad run; true when
    /// an interstitial was shown. An ad shown is closed, and a new one is loaded within 3 s.
    bool LeaveAt(IronSourceWrapper& ads, double at) {
        realNow = at;
        // The count is compared right around the call, before a frame passes, so shows from
        // earlier exits do not matter.
        const std::size_t before = CallCount("show interstitial");
        ads.ShowInterstitial();
        const bool shown = CallCount("show interstitial") > before;
        // Covers the 2 s wait of the follow-up request and its 0.5 s load, so the next exit is
        // decided by the pacing and not by a missing ad.
        TickSeconds(3);
        return shown;
    }
};

TEST_F(Interstitial, PacingFortyFiveSecondsAfterOneAtOneHundred) {
    IronSourceWrapper& ads = ReadyWrapper();
    ASSERT_TRUE(LeaveAt(ads, 100)) << "the first interstitial of a process shows as soon as one is ready";
    const std::size_t notReady = AppEventCount("Interstitial", "Failed");
    EXPECT_FALSE(LeaveAt(ads, 140));
    EXPECT_EQ(AppEventCount("Interstitial", "Failed"), notReady) << "too early: no show and no failure";
    // The limit is inclusive: 145 - 100 is exactly 45 s. The refused exit at 140 did not restart
    // the gap.
    EXPECT_TRUE(LeaveAt(ads, 145));
}

TEST_F(Interstitial, ARewardedVideoAtOneHundredThirtyMovesTheNextToOneHundredSeventyFive) {
    IronSourceWrapper& ads = ReadyWrapper();
    ASSERT_TRUE(LeaveAt(ads, 100));
    // Set before the video is shown so that it counts at 130. The next interstitial then moves
    // from 100 + 45 = 145 to 130 + 45 = 175.
    realNow = 130;
    ASSERT_TRUE(ads.HasRewarded());
    bool granted = false;
    ads.ShowRewarded("X3Award").Subscribe([&granted](bool g) { granted = g; });
    TickSeconds(3);
    ASSERT_TRUE(granted);
    EXPECT_FALSE(LeaveAt(ads, 170));
    // Only 44.5 s after the video, so still refused.
    EXPECT_FALSE(LeaveAt(ads, 174.5));
    EXPECT_TRUE(LeaveAt(ads, 175));
}

TEST_F(Interstitial, AShownInterstitialIsReportedAtItsCloseAndAnotherIsLoadedTwoSecondsLater) {
    // With Fill the ad stays on screen until PressClose, which lets the test look at the state
    // while it shows. Instant would end it at once.
    IronSourceWrapper& ads = ReadyWrapper(AdOutcome::Fill);
    Engine::SetMasterVolume(1.0f);
    ads.ShowInterstitial();
    Tick(3);
    EXPECT_EQ(AdMediation::Agent().Showing(), Engine::Sdk::FullScreenAd::Interstitial);
    EXPECT_EQ(Engine::MasterVolume(), 0.0f) << "muted while the ad shows";
    EXPECT_EQ(AppEventCount("Interstitial", "Show"), 0u);
    TickSeconds(5);
    // Taken after 5 s of showing, so the difference below counts just the loads that follow the
    // close.
    const std::size_t loads = CallCount("load interstitial");
    AdMediation::Agent().PressClose();
    Tick(3);
    EXPECT_EQ(Engine::MasterVolume(), 1.0f);
    const auto shown = AppEvents("Interstitial");
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back()["Action"], "Show");
    EXPECT_EQ(Keys(shown.back()), (std::vector<std::string>{"AdUnit", "Action"}));
    // Together with the 0.6 s step below this brackets the 2 s wait: no load yet at about 1.5 s,
    // one load by about 2.1 s.
    TickSeconds(1.5);
    EXPECT_EQ(CallCount("load interstitial"), loads) << "the follow-up request waits the full spacing";
    TickSeconds(0.6);
    EXPECT_EQ(CallCount("load interstitial"), loads + 1);
    EXPECT_EQ(AppEventCount("Interstitial", "Request"), loads + 1);
}

// The request spacing: with no load in the last 2 s, two requests 0.5 s apart; the second is
// deferred by 1.5 s, a third during the wait does nothing, and the deferred one loads only if no
// interstitial is ready by then.
struct Spacing {
    const char* name;
    double loadSeconds;
    // Total load calls, the first request's included: 2 when the deferred request loads, 1 when it
    // finds an ad ready.
    std::size_t loadsAtTheEnd;
};

class RequestSpacing : public Interstitial, public ::testing::WithParamInterface<Spacing> {};

// Timed from the first request, the second comes at 0.5 s and is deferred to 2.0 s, and the third
// at 1.0 s is dropped. The checks at 1.9 s and 2.1 s sit on either side of the deferred one. With
// a 1 s load an ad is ready by then and the total stays at 1; with a 100 s load it becomes 2.
TEST_P(RequestSpacing, TheSecondRequestIsDeferredAndAThirdDoesNothing) {
    IronSourceWrapper& ads = MakeWrapper(Network(AdOutcome::Fill, GetParam().loadSeconds));
    TickSeconds(3);
    ads.RequestInterstitial();
    EXPECT_EQ(CallCount("load interstitial"), 1u);
    TickSeconds(0.5);
    ads.RequestInterstitial();
    EXPECT_EQ(CallCount("load interstitial"), 1u) << "deferred";
    TickSeconds(0.5);
    ads.RequestInterstitial();
    TickSeconds(0.9);
    EXPECT_EQ(CallCount("load interstitial"), 1u) << "the wait is 1.5 s";
    TickSeconds(0.2);
    EXPECT_EQ(CallCount("load interstitial"), GetParam().loadsAtTheEnd);
    TickSeconds(3);
    EXPECT_EQ(CallCount("load interstitial"), GetParam().loadsAtTheEnd) << "one deferred request, not two";
    // Reports follow real loads: a request that was deferred, dropped or found an ad ready adds
    // none of its own.
    EXPECT_EQ(AppEventCount("Interstitial", "Request"), GetParam().loadsAtTheEnd);
}

// The last argument turns the name field into the test's name, so names must be unique and hold no
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Network, RequestSpacing,
                         ::testing::Values(Spacing{"NothingReadyByThen", 100, 2}, Spacing{"ReadyByThen", 1.0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Interstitial, NotReadyAtAShowRequestsOneAndReportsNotReady) {
    IronSourceWrapper& ads = MakeWrapper(Network(AdOutcome::Fill, 100));
    TickSeconds(3);
    ads.ShowInterstitial();
    EXPECT_EQ(CallCount("show interstitial"), 0u);
    EXPECT_EQ(CallCount("load interstitial"), 1u);
    const auto failed = AppEvents("Interstitial");
    // The request goes out before the failed show is reported, hence Request at index 0 and Failed
    // at index 1.
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_EQ(failed[0]["Action"], "Request");
    EXPECT_EQ(Keys(failed[1]), (std::vector<std::string>{"AdUnit", "Action", "Reason"}));
    EXPECT_EQ(failed[1]["Reason"], "Not Ready");
}

// Load and show failures are reported with the SDK's error text and asked for again, spaced.
struct Failure {
    const char* name;
    AdOutcome outcome;
    const char* reason;
};

class InterstitialFailure : public Interstitial, public ::testing::WithParamInterface<Failure> {};

TEST_P(InterstitialFailure, IsReportedWithTheErrorTextAndRequestedAgainTwoSecondsOn) {
    IronSourceWrapper& ads = MakeWrapper(Network(GetParam().outcome, 0.5));
    TickSeconds(3);
    ads.RequestInterstitial();
    TickSeconds(1);
    // NoFill fails by itself during the load. Fail loads normally and goes wrong when shown, so
    // that case needs the show call.
    if (GetParam().outcome == AdOutcome::Fail) ads.ShowInterstitial();
    Tick(2);
    const auto events = AppEvents("Interstitial");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back()["Action"], "Failed");
    EXPECT_EQ(events.back()["Reason"], GetParam().reason);
    EXPECT_EQ(AdMediation::Agent().Showing(), Engine::Sdk::FullScreenAd::None) << "nothing stays on screen";
    // About 2.5 s have now passed since the first load, enough for the spaced retry to go out in
    // both cases.
    TickSeconds(1.5);
    EXPECT_EQ(CallCount("load interstitial"), 2u);
}

INSTANTIATE_TEST_SUITE_P(Network, InterstitialFailure,
                         ::testing::Values(Failure{"LoadFailsWithNoFill", AdOutcome::NoFill, "code 509: No fill"},
                                           Failure{"ShowFails", AdOutcome::Fail, "code 1036: Show failed"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Interstitial, NoAdsNeverRequestsNorShowsNorReportsOneButKeepsBannersAndVideos) {
    AdMediation::Agent().Configure(Network(AdOutcome::Instant));
    Engine::GameObject& go = Scene().CreateGameObject("IronSourceWrapper");
    // The object stays inactive until NoAds is set, so the wrapper is activated with the flag
    // already in place. That is why this test does not use MakeWrapper.
    go.SetActive(false);
    IronSourceWrapper& ads = go.AddComponent<IronSourceWrapper>();
    ads.NoAds = true;
    go.SetActive(true);
    TickSeconds(3);
    ads.RequestInterstitial();
    ads.ShowBanner();
    Tick(3);
    ads.ShowInterstitial();
    bool granted = false;
    ads.ShowRewarded("StartBigger").Subscribe([&granted](bool g) { granted = g; });
    Tick(5);
    EXPECT_EQ(CallCount("load interstitial"), 0u);
    EXPECT_EQ(CallCount("show interstitial"), 0u);
    EXPECT_TRUE(AppEvents("Interstitial").empty());
    // The flag covers interstitials alone: the banner still loads and the video still grants its
    // reward.
    EXPECT_EQ(CallCount("banner loaded"), 1u);
    EXPECT_TRUE(granted);
}

}  // namespace
}  // namespace ServicesTest
