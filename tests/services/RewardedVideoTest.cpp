// Rewarded videos through the wrapper: the one-shot result for every way a video can end, what is
// reported, the mute while it plays, and the handlers of a request taken off when it ends.
#include <optional>
#include <thread>

#include "AdWrapperFixture.h"
#include "core/progress/Progress.h"
#include "platform/engine/MasterVolume.h"

namespace ServicesTest {
namespace {

// Records what a subscriber to a rewarded video's result hears: the answer, how many answers came,
// whether the result completed, and on which thread. Watch fills it in, and subscribing is also
// what starts the video. Tests then step frames and press the simulated ad's controls until the
// network's callbacks have settled the result. An empty value means no answer yet, which is
// different from an answer of false.
struct Outcome {
    std::optional<bool> value;
    int values = 0;
    bool completed = false;
    std::thread::id thread;
};

// The callbacks keep a reference to out, so it must outlive the last frame in which the result can
// still answer.
Engine::Subscription Watch(const Pellwick::Wrappers::RewardedResult& result, Outcome& out) {
    return result.Subscribe(
        [&out](bool granted) {
            out.value = granted;
            ++out.values;
            out.thread = std::this_thread::get_id();
        },
        [&out] { out.completed = true; });
}

// Adds nothing to the fixture but a suite name and a base for the parameterised endings.
class RewardedVideo : public AdWrapperTest {};

TEST_F(RewardedVideo, WithNoVideoAvailableTheResultIsFalseAndNothingIsShown) {
    IronSourceWrapper& ads = MakeWrapper(Network(AdOutcome::NoFill));
    TickSeconds(2);
    ASSERT_FALSE(ads.HasRewarded());
    Outcome out;
    Watch(ads.ShowRewarded("StartBigger"), out);
    EXPECT_FALSE(out.value.has_value()) << "delivered in a later step, not inside Subscribe";
    // The refusal needs one frame to arrive. A caller can therefore finish setting itself up after
    // Subscribe before it hears false.
    Tick();
    EXPECT_EQ(out.value, false);
    EXPECT_TRUE(out.completed);
    EXPECT_EQ(CallCount("show rewarded video"), 0u);
    const auto failed = AppEvents("RV");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(Keys(failed[0]), (std::vector<std::string>{"AdUnit", "Action", "Reason", "Placement"}));
    EXPECT_EQ(failed[0]["Reason"], "Rewarded video is not ready");
    EXPECT_EQ(failed[0]["Placement"], "StartBigger");
}

TEST_F(RewardedVideo, NothingStartsUntilTheResultIsSubscribed) {
    IronSourceWrapper& ads = MakeWrapper(Network(AdOutcome::Instant));
    Tick(2);
    ASSERT_TRUE(ads.HasRewarded());
    // Asking for the result has no effect on the network by itself: the show call is made inside
    // Subscribe, so the count is already 1 right after Watch, with no frame in between.
    const Pellwick::Wrappers::RewardedResult result = ads.ShowRewarded("X3Award");
    Tick(5);
    EXPECT_EQ(CallCount("show rewarded video"), 0u);
    EXPECT_FALSE(result.IsStarted());
    Outcome out;
    Watch(result, out);
    EXPECT_EQ(CallCount("show rewarded video"), 1u);
    Tick(5);
    EXPECT_EQ(out.value, true);
}

// How each video ends, and what the screen that offered it hears.
struct Ending {
    const char* name;
    AdOutcome outcome;
    double watchSeconds;  // before the player presses the close control; < 0: never pressed
    // Used twice: as the answer the subscriber must get, and to expect one AwardReceived report or
    // none.
    bool granted;
    const char* reportedAction;  // the RV app event that ends the request; null: none
};

class RewardedEnding : public RewardedVideo, public ::testing::WithParamInterface<Ending> {};

TEST_P(RewardedEnding, TheOfferGetsExactlyOneAnswerOnTheMainThreadAndCompletes) {
    const Ending& ending = GetParam();
    IronSourceWrapper& ads = MakeWrapper(Network(ending.outcome, 0.5));
    TickSeconds(1);
    ASSERT_TRUE(ads.HasRewarded());
    Outcome out;
    Watch(ads.ShowRewarded("Unlock skin"), out);
    AdMediation& sdk = AdMediation::Agent();
    const std::size_t requestHandlers = sdk.RewardedVideoAdRewardedEvent.ListenerCount();
    // Read right after subscribing, while the video runs. The request's own handler must be gone
    // at the end, or later videos would answer an old offer.
    EXPECT_EQ(requestHandlers, 2u) << "the wrapper's own handler and this request's";
    // The reward falls between the two watch times used here: closing at 3 s earns nothing,
    // closing at 10.5 s comes after it.
    if (ending.watchSeconds >= 0) {
        TickSeconds(ending.watchSeconds);
        sdk.PressClose();
    }
    TickSeconds(1);

    EXPECT_EQ(out.value, ending.granted);
    // A watched video brings both a reward and a close, so this guards against the close adding a
    // second answer.
    EXPECT_EQ(out.values, 1);
    EXPECT_TRUE(out.completed);
    EXPECT_EQ(out.thread, std::this_thread::get_id());
    // The count drops from 2 back to 1, the wrapper's own handler, which must survive for the next
    // video.
    EXPECT_EQ(sdk.RewardedVideoAdRewardedEvent.ListenerCount(), 1u) << "the request's handlers are off";
    EXPECT_EQ(sdk.RewardedVideoAdShowFailedEvent.ListenerCount(), 1u);
    EXPECT_EQ(sdk.RewardedVideoAdClosedEvent.ListenerCount(), 1u);
    // Show is expected for the failing case too, so this report does not prove that a video
    // played.
    EXPECT_EQ(AppEventCount("RV", "Show"), 1u);
    // A video closed before its reward has no closing report to look for, so its action is null.
    if (ending.reportedAction) {
        EXPECT_EQ(AppEventCount("RV", ending.reportedAction), 1u);
    }
    EXPECT_EQ(AppEventCount("RV", "AwardReceived"), ending.granted ? 1u : 0u);
    // A Loaded report comes before an offer exists, so the placement is checked just for the three
    // actions that an offer causes.
    for (const EventJson& p : AppEvents("RV")) {
        if (p["Action"] == "Show" || p["Action"] == "AwardReceived" || p["Action"] == "Failed") {
            EXPECT_EQ(p["Placement"], "Unlock skin");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Endings, RewardedEnding,
    ::testing::Values(Ending{"InstantGrants", AdOutcome::Instant, -1, true, "AwardReceived"},
                      Ending{"WatchedToTheEndThenClosed", AdOutcome::Fill, 10.5, true, "AwardReceived"},
                      Ending{"ClosedBeforeTheReward", AdOutcome::Fill, 3, false, nullptr},
                      Ending{"ShowFails", AdOutcome::Fail, -1, false, "Failed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RewardedVideo, AFailedShowReportsTheSdksErrorText) {
    IronSourceWrapper& ads = MakeWrapper(Network(AdOutcome::Fail, 0));
    Tick(2);
    Outcome out;
    Watch(ads.ShowRewarded("X3Award"), out);
    Tick(2);
    EXPECT_EQ(out.value, false);
    const auto events = AppEvents("RV");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back()["Action"], "Failed");
    EXPECT_EQ(events.back()["Reason"], "code 1036: Show failed");
}

TEST_F(RewardedVideo, TheGameIsMutedWhileTheVideoPlaysAndGetsItsSoundSettingBack) {
    for (bool musicOn : {true, false}) {
        SCOPED_TRACE(musicOn ? "music on" : "music off");
        Pellwick::Progress::SetMusicOn(musicOn);
        // Half volume differs from both expected end values, so the check after the close shows
        // that the volume follows the music setting and is not simply put back to what it was.
        Engine::SetMasterVolume(0.5f);
        AdMediation::Agent().Reset();
        IronSourceWrapper& ads = MakeWrapper(Network(AdOutcome::Fill, 0.5));
        TickSeconds(1);
        ASSERT_TRUE(ads.HasRewarded());
        Outcome out;
        Watch(ads.ShowRewarded("StartBigger"), out);
        Tick(3);
        EXPECT_EQ(Engine::MasterVolume(), 0.0f) << "muted once the video started";
        TickSeconds(10.5);
        AdMediation::Agent().PressClose();
        // Pressing close does not restore the sound by itself; that happens in the frames that
        // follow, when the close reaches the wrapper.
        EXPECT_EQ(Engine::MasterVolume(), 0.0f);
        Tick(3);
        EXPECT_EQ(Engine::MasterVolume(), musicOn ? 1.0f : 0.0f);
        EXPECT_EQ(out.value, true);
        // The first wrapper must be gone before the next round, because a second one made beside
        // it would remove itself.
        Engine::Destroy(ads.GetGameObject());
        Tick();
    }
    // The volume is shared by the whole process, so it is put back for the tests that run later.
    Engine::SetMasterVolume(1.0f);
}

TEST_F(RewardedVideo, AClickOnTheVideoReportsTheNetworksRewardNameAndPlacement) {
    AdSettings network = Network(AdOutcome::Fill, 0);
    network.rewardName = "Gems";
    network.placementName = "MainPlacement";
    IronSourceWrapper& ads = MakeWrapper(network);
    Tick(2);
    Outcome out;
    Watch(ads.ShowRewarded("X3Award"), out);
    Tick(2);
    AdMediation::Agent().PressFullScreenAd();
    Tick(2);
    const auto events = AppEvents("RV");
    ASSERT_FALSE(events.empty());
    // A click is reported with the network's names instead of the caller's: AdUnit is the reward
    // name, Placement is not X3Award, and Action is Show.
    EXPECT_EQ(events.back()["AdUnit"], "Gems");
    EXPECT_EQ(events.back()["Action"], "Show");
    EXPECT_EQ(events.back()["Placement"], "MainPlacement");
}

TEST_F(RewardedVideo, AnAvailableVideoIsReportedLoaded) {
    MakeWrapper(Network(AdOutcome::Fill, 0.5));
    TickSeconds(1);
    EXPECT_EQ(AppEventCount("RV", "Loaded"), 1u);
}

}  // namespace
}  // namespace ServicesTest
