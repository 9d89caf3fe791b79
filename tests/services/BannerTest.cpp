// The banner and its backing through the wrapper: the backing sized to the standard banner in
// pixels, hidden when the banner goes, failures reported and loaded again at once, clicks, and a
// wrapper without a backing.
#include "AdWrapperFixture.h"
#include "platform/engine/Log.h"

namespace ServicesTest {
namespace {

// Drives the ad wrapper's banner against a simulated network whose outcome and load delay a test
// picks through Network(). A test shows, hides or clicks, then steps game time so that the
// network's callbacks reach the wrapper. Results are read from the backing's active flag and size,
// the mediation agent's call log, the app events and the captured log text. Call counts build up
// over a test, so the expected numbers are running totals.
class Banner : public AdWrapperTest {
protected:
    Engine::Ui::RectTransform& Back(IronSourceWrapper& ads) { return *ads.BannerBack.Get(); }
    bool BackShown(IronSourceWrapper& ads) { return Back(ads).GetGameObject().ActiveSelf(); }
};

// A device's density and bottom inset, and the backing height the wrapper gives them.
struct Device {
    float dpi;
    float safeAreaY;
    float height;
};

// Joins the backing helpers to a Device parameter, so the test body runs once per device.
class BackingHeight : public Banner, public ::testing::WithParamInterface<Device> {};

TEST_P(BackingHeight, IsFiftyDensityIndependentUnitsAboveTheBottomInset) {
    Engine::Screen::SetDpi(GetParam().dpi);
    // The inset comes off the height as well, so the top edge stays at 960: an inset of 40 gives
    // an area that starts at 40 and is 920 high.
    Engine::Screen::SetSafeArea({0, GetParam().safeAreaY, 540, 960 - GetParam().safeAreaY});
    IronSourceWrapper& ads = MakeWrapper(Network(AdOutcome::Fill, 0.5));
    std::vector<float> told;
    ads.BannerSizeChanged.AddListener([&told](float height) { told.push_back(height); });
    Engine::Log::Capture log;
    ads.ShowBanner();
    // The load takes 0.5 s, so these frames end while the banner is still pending.
    Tick(10);
    EXPECT_FALSE(BackShown(ads)) << "no backing before the banner has loaded";
    TickSeconds(0.5);
    EXPECT_TRUE(BackShown(ads));
    EXPECT_FLOAT_EQ(Back(ads).sizeDelta.y, GetParam().height);
    EXPECT_FLOAT_EQ(Back(ads).sizeDelta.x, 1080) << "the width stays";
    // Comparing the whole list also shows that the listener was told once, with the inset already
    // in the height.
    EXPECT_EQ(told, (std::vector<float>{GetParam().height}));
    EXPECT_TRUE(log.Contains("Banner loaded"));
    EXPECT_TRUE(log.Contains("Density: 0 Dpi: 0 Scaled Density: 0 SafeArea: (x:0, y:" +
                             std::to_string(static_cast<int>(GetParam().safeAreaY)) + ", width:540"))
        << "the Android metrics read 0 off Android";
}

// The 50 units scale by dpi / 160 and the inset is added in unscaled pixels: 480 dpi gives 50 * 3
// = 150, and an inset of 40 makes that 190.
INSTANTIATE_TEST_SUITE_P(Devices, BackingHeight,
                         ::testing::Values(Device{480, 0, 150}, Device{160, 0, 50}, Device{320, 0, 100},
                                           Device{480, 40, 190}));

TEST_F(Banner, HidingRemovesALoadedBannerAndItsBackingAndNothingBefore) {
    IronSourceWrapper& ads = MakeWrapper(Network(AdOutcome::Fill, 0.5));
    ads.HideBanner();
    EXPECT_EQ(CallCount("destroy banner"), 0u) << "no banner was loaded";
    ads.ShowBanner();
    TickSeconds(1);
    ASSERT_TRUE(AdMediation::Agent().BannerShown());
    Engine::Log::Capture log;
    ads.HideBanner();
    EXPECT_EQ(CallCount("destroy banner"), 1u);
    EXPECT_FALSE(AdMediation::Agent().BannerShown());
    EXPECT_FALSE(BackShown(ads));
    EXPECT_TRUE(log.Contains("hide banner"));
    // A repeated hide finds no banner and must not reach the network again, so the total stays at
    // 1.
    ads.HideBanner();
    EXPECT_EQ(CallCount("destroy banner"), 1u);
}

TEST_F(Banner, AFailedLoadHidesTheBackingReportsTheReasonFirstAndLoadsAgainAtOnce) {
    IronSourceWrapper& ads = MakeWrapper(Network(AdOutcome::Fill, 0.5));
    ads.ShowBanner();
    TickSeconds(1);
    ASSERT_TRUE(BackShown(ads));
    // The first load had to fill so that there is a visible backing to hide. From here on loads
    // fail, the automatic retry included.
    AdMediation::Agent().SetOutcome(AdOutcome::NoFill);
    ads.ShowBanner();
    TickSeconds(0.5);
    Tick();
    EXPECT_FALSE(BackShown(ads));
    // The three loads are the first show, the second show and the retry that follows the failure.
    EXPECT_EQ(CallCount("load banner BANNER BOTTOM"), 3u) << "the failure asked for a new banner at once";
    const auto failed = AppEvents("Banner");
    ASSERT_EQ(failed.size(), 1u);
    // This report puts Reason ahead of Action, unlike the failure reports of interstitials and
    // rewarded videos.
    EXPECT_EQ(Keys(failed[0]), (std::vector<std::string>{"AdUnit", "Reason", "Action"}));
    EXPECT_EQ(failed[0]["Reason"], "code 509: No fill");
    // The next failure is one load delay later: one new load per failure, no storm.
    TickSeconds(0.45);
    // The retry needs 0.5 s to fail, so it is still pending after 0.45 s and has failed by 0.55 s,
    // which sets off load four.
    EXPECT_EQ(CallCount("load banner BANNER BOTTOM"), 3u);
    TickSeconds(0.1);
    EXPECT_EQ(CallCount("load banner BANNER BOTTOM"), 4u);
}

TEST_F(Banner, AClickIsReportedAndLoadsAFreshBanner) {
    IronSourceWrapper& ads = MakeWrapper(Network(AdOutcome::Fill, 0.5));
    ads.ShowBanner();
    TickSeconds(1);
    AdMediation::Agent().PressBanner();
    Tick(2);
    const auto clicked = AppEvents("Banner");
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0]["Action"], "Clicked");
    // One load comes from the show and one from the click.
    EXPECT_EQ(CallCount("load banner BANNER BOTTOM"), 2u);
}

TEST_F(Banner, AWrapperWithoutABackingSaysSoAtInitAndAtEveryShowOrHide) {
    Engine::Log::Capture log;
    // The capture has to be open before this line, because the message about the unset backing is
    // logged while the wrapper is made. The false argument leaves the backing out.
    IronSourceWrapper& ads = MakeWrapper(Network(AdOutcome::Fill, 0.5), false);
    EXPECT_EQ(log.Count("Banner Back is not set"), 1u);
    ads.ShowBanner();
    TickSeconds(1);
    EXPECT_EQ(log.Count("No banner back"), 1u);
    ads.HideBanner();
    // The count covers the whole life of the capture: one message from the show and one from the
    // hide.
    EXPECT_EQ(log.Count("No banner back"), 2u);
}

TEST_F(Banner, InitSubscribesOneHandlerToEachOfTheThirteenCallbacks) {
    MakeWrapper(Network(AdOutcome::Fill));
    AdMediation& sdk = AdMediation::Agent();
    // A handler added twice would process one callback twice, so the count must be exactly 1, not
    // merely above 0.
    for (std::size_t n : {sdk.RewardedVideoAdClickedEvent.ListenerCount(), sdk.RewardedVideoAvailabilityChangedEvent.ListenerCount(),
                          sdk.RewardedVideoAdRewardedEvent.ListenerCount(), sdk.RewardedVideoAdShowFailedEvent.ListenerCount(),
                          sdk.RewardedVideoAdClosedEvent.ListenerCount(), sdk.RewardedVideoAdStartedEvent.ListenerCount(),
                          sdk.BannerAdLoadedEvent.ListenerCount(), sdk.BannerAdLoadFailedEvent.ListenerCount(),
                          sdk.BannerAdClickedEvent.ListenerCount(), sdk.InterstitialAdLoadFailedEvent.ListenerCount(),
                          sdk.InterstitialAdShowSucceededEvent.ListenerCount(), sdk.InterstitialAdShowFailedEvent.ListenerCount(),
                          sdk.InterstitialAdClosedEvent.ListenerCount()}) {
        EXPECT_EQ(n, 1u);
    }
    EXPECT_EQ(sdk.InterstitialAdReadyEvent.ListenerCount(), 0u);
}

TEST_F(Banner, ASecondWrapperRemovesItselfAndTheFirstKeepsTheSlot) {
    IronSourceWrapper& first = MakeWrapper(Network(AdOutcome::Fill));
    IronSourceWrapper& second = MakeWrapper(Network(AdOutcome::Fill));
    Tick();
    EXPECT_EQ(Engine::Service<IronSourceWrapper>::Get(), &first);
    // A count of 2 would mean that the second wrapper left its handler behind when it removed
    // itself.
    EXPECT_EQ(AdMediation::Agent().BannerAdLoadedEvent.ListenerCount(), 1u);
    (void)second;
}

TEST_F(Banner, ADestroyedWrapperHearsNoMoreCallbacks) {
    IronSourceWrapper& ads = MakeWrapper(Network(AdOutcome::Fill, 0.5));
    ads.ShowBanner();
    // The wrapper goes while its banner is still loading. The load belongs to the agent, so it
    // still completes below, and a handler left subscribed would then be called on a destroyed
    // wrapper.
    Engine::Destroy(ads.GetGameObject());
    Tick();
    EXPECT_EQ(AdMediation::Agent().BannerAdLoadedEvent.ListenerCount(), 0u);
    TickSeconds(1);  // the banner loads with nobody listening
    EXPECT_TRUE(AdMediation::Agent().BannerShown());
}

TEST(AndroidDisplayMetrics, AllReadZeroOffAndroid) {
    using Metrics = IronSourceWrapper::DisplayMetricsAndroid;
    EXPECT_EQ(Metrics::Density(), 0.0f);
    EXPECT_EQ(Metrics::DensityDPI(), 0);
    EXPECT_EQ(Metrics::HeightPixels(), 0);
    EXPECT_EQ(Metrics::WidthPixels(), 0);
    EXPECT_EQ(Metrics::ScaledDensity(), 0.0f);
    EXPECT_EQ(Metrics::XDPI(), 0.0f);
    EXPECT_EQ(Metrics::YDPI(), 0.0f);
}

}  // namespace
}  // namespace ServicesTest
