// Ads in real play: the shipped game played by the bot headless through the pellwick executable over two levels
// with each network outcome, and in-process offers of a rewarded video from the first level's menu.
#include <sys/wait.h>

#include <cstdlib>
#include <optional>

#include "game/GameFixture.h"
#include "core/Helper.h"
#include "platform/ui/EventSystem.h"
#include "services/IronSourceWrapper.h"

namespace {

namespace fs = std::filesystem;
using Engine::Sdk::AdMediation;
using Engine::Sdk::AdOutcome;
using Engine::Sdk::EventJson;

/// One event line in a form that is easy to compare: "analytics ad Request Interstitial".
std::string Describe(const EventJson& line) {
    // Absent fields read as empty strings, so a line lacking one still gets a description instead
    // of stopping the read.
    const std::string sdk = line.value("sdk", ""), kind = line.value("kind", "");
    // Ad network lines are told apart by name alone, for example "ads show interstitial".
    if (sdk == "ads") return "ads " + line.value("name", "");
    if (sdk == "analytics" && kind == "progression") return "progression " + line.value("status", "") + " " + line.value("progression", "");
    if (sdk == "analytics" && kind == "ad") return "ad " + line.value("action", "") + " " + line.value("adType", "");
    // The parameters are kept as JSON text, so a comparison covers their names, their values and
    // the order in which they were written.
    if (sdk == "social") return "app " + line.value("name", "") + " " + line["parameters"].dump();
    // Other lines keep a short form too, so that they still show up in the list printed when an
    // expected event is missing.
    return sdk + " " + kind;
}

// What one run of the executable left behind. An exit code of -1 means that the process did not
// end normally.
struct Play {
    int exitCode = -1;
    std::vector<std::string> events;  // described, in order
    std::string log;
};

#ifdef PELLWICK_EXECUTABLE
// Runs the game as a separate process and reads its results from the files it wrote in `data`. The
// fixed seed and frame count keep the runs alike except for the ad outcome. The paths are in
// single quotes so that the shell takes one with spaces as a single word.
Play RunTwoLevels(const std::string& ads, const fs::path& data) {
    const std::string command = std::string("'") + PELLWICK_EXECUTABLE + "' --headless --seed 7 --frames 3000 --ads " + ads +
                                " --autoplay --data-dir '" + data.string() + "' > '" +
                                (data / "out.txt").string() + "' 2>&1";
    // The shell opens out.txt before it starts the game, so the directory must exist first.
    fs::create_directories(data);
    const int status = std::system(command.c_str());
    Play play;
    // std::system returns a wait status, not the exit code itself. A process that exits with 3
    // gives 3 here, while one ended by a signal gives -1, so a check for 0 fails in both cases.
    play.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // If the game wrote no event file, the loop reads nothing and the list stays empty, which then
    // shows as a missing event in the order check.
    std::ifstream in(data / "events.jsonl");
    for (std::string line; std::getline(in, line);) play.events.push_back(Describe(EventJson::parse(line)));
    std::ifstream log(data / "pellwick.log");
    std::stringstream text;
    text << log.rdbuf();
    play.log = text.str();
    return play;
}

/// Whether `wanted` appear in `events` in this order (others may come between).
::testing::AssertionResult InOrder(const std::vector<std::string>& events, const std::vector<std::string>& wanted) {
    // `next` counts the wanted entries matched so far and is also the index of the one awaited.
    // With A, B wanted, the events A, C, B take it to 1, leave it there and then take it to 2; the
    // events B, A stop at 1 and B is reported missing. An event matches one entry at most, so an
    // entry listed twice needs two events.
    std::size_t next = 0;
    for (const std::string& e : events) {
        // The size check comes first because later events are still visited after the last entry
        // has matched.
        if (next < wanted.size() && e == wanted[next]) ++next;
    }
    if (next == wanted.size()) return ::testing::AssertionSuccess();
    std::string all;
    for (const std::string& e : events) all += "\n  " + e;
    return ::testing::AssertionFailure() << "missing, in order, from \"" << wanted[next] << "\" on; the events were:" << all;
}

// The banner is destroyed for the interstitial and requested again before the interstitial closes,
// which is why its load line is listed twice.
TEST(AdPlay, TwoLevelsWithInstantAdsReportTheLevelsTheBannerAndTheInterstitialInOrder) {
    CoreTest::TempDirectory dir{"adplay"};
    const Play play = RunTwoLevels("instant", dir.Path());
    ASSERT_EQ(play.exitCode, 0) << play.log;
    EXPECT_TRUE(InOrder(play.events, {
                                         "ads load banner BANNER BOTTOM",
                                         "ad Request Interstitial",
                                         R"(app Interstitial {"AdUnit":"Interstitial","Action":"Request"})",
                                         "ads load interstitial",
                                         "ads banner loaded",
                                         "ads interstitial ready",
                                         "progression Start Level1",
                                         R"(app fb_mobile_level_achieved {"fb_level":1})",
                                         "progression Complete Level1",
                                         R"(app CompletedLevel {"fb_level":1})",
                                         "ads show interstitial",
                                         "ads destroy banner",
                                         "ads interstitial show succeeded",
                                         "ads load banner BANNER BOTTOM",
                                         "ads interstitial closed",
                                         "ad Show Interstitial",
                                         R"(app Interstitial {"AdUnit":"Interstitial","Action":"Show"})",
                                         "progression Start Level2",
                                         R"(app fb_mobile_level_achieved {"fb_level":2})",
                                     }));
    // The order check lets extra events pass, so a second interstitial would be noticed only by
    // this count.
    EXPECT_EQ(std::count(play.events.begin(), play.events.end(), "ads show interstitial"), 1);
}

// With no ads to be had, or every show failing, both levels are played: no ad covers the screen
// and nothing waits for an ad.
TEST(AdPlay, WithoutAdsOrWithFailingShowsBothLevelsArePlayed) {
    // "nofill" never has an ad to give, while "fail" makes the shows fail. Both runs must get as
    // far as the start of the second level.
    for (const char* outcome : {"nofill", "fail"}) {
        SCOPED_TRACE(outcome);
        // A new directory for each outcome keeps the second run from reading the events of the
        // first.
        CoreTest::TempDirectory dir{"adplay"};
        const Play play = RunTwoLevels(outcome, dir.Path());
        ASSERT_EQ(play.exitCode, 0) << play.log;
        EXPECT_TRUE(InOrder(play.events, {"progression Start Level1", "progression Complete Level1", "progression Start Level2"}));
        // Only the presence of a failure report is checked, because how many there are depends on
        // how often the ad is asked for during the run.
        EXPECT_NE(std::count(play.events.begin(), play.events.end(), "ad FailedShow Banner"), 0);
        EXPECT_EQ(std::count(play.events.begin(), play.events.end(), "ads interstitial show succeeded"), 0);
        EXPECT_NE(std::count(play.events.begin(), play.events.end(), "ad FailedShow Interstitial"), 0)
            << "the interstitial's failure (not ready, or the show) is reported";
    }
}
#endif

// A rewarded video offered from the first level's menu, as the start-bigger offer does.
struct Offer {
    // Also used as the last part of the test's name, so it must be letters and digits.
    const char* name;
    AdOutcome outcome;
    bool granted;
    std::vector<std::string> actions;  // of the "RV" app events after the offer
};

// Joins the running game of the fixture with one `Offer` per test.
class RewardedOffer : public CoreTest::GameFixture, public ::testing::WithParamInterface<Offer> {};

TEST_P(RewardedOffer, IsAnsweredOnceAndTheLevelStartsAfterwards) {
    // Set before the level opens, so that the first loads already get this outcome.
    AdMediation::Agent().SetOutcome(GetParam().outcome);
    Open("Level01");
    Tick(90);  // the network has answered its first loads
    auto* ads = Engine::Service<Pellwick::Wrappers::IronSourceWrapper>::Get();
    ASSERT_NE(ads, nullptr);
    // Start-up has already written events. Only lines from this index on belong to the offer.
    const std::size_t before = EventLines().size();
    // Starts empty so that no answer at all differs from a refusal: an empty optional equals
    // neither true nor false, and the comparison below fails.
    std::optional<bool> answer;
    bool completed = false;
    ads->ShowRewarded("StartBigger").Subscribe([&answer](bool granted) { answer = granted; }, [&completed] { completed = true; });
    Tick(5);
    EXPECT_EQ(answer, GetParam().granted);
    EXPECT_TRUE(completed);
    EXPECT_EQ(AdMediation::Agent().Showing(), Engine::Sdk::FullScreenAd::None);

    std::vector<std::string> actions, sdkLines;
    const auto lines = EventLines();
    for (std::size_t i = before; i < lines.size(); ++i) {
        const EventJson line = EventJson::parse(lines[i]);
        if (line["sdk"] == "ads") sdkLines.push_back(line["name"]);
        // "Loaded" reports are left out because they tell of a load and not of this offer, and
        // they carry no placement, which the check below requires.
        if (line["sdk"] == "social" && line["name"] == "RV" && line["parameters"].value("Action", "") != "Loaded") {
            actions.push_back(line["parameters"]["Action"]);
            EXPECT_EQ(line["parameters"]["Placement"], "StartBigger");
        }
    }
    EXPECT_EQ(actions, GetParam().actions);
    // The full sequence is checked only where the video plays to its end. Availability drops when
    // the video is shown and returns after it closes, once the next one is there.
    if (GetParam().outcome == AdOutcome::Instant) {
        EXPECT_EQ(sdkLines, (std::vector<std::string>{"show rewarded video", "rewarded video availability changed: false",
                                                      "rewarded video started", "rewarded video rewarded: DefaultRewardedVideo",
                                                      "rewarded video closed", "rewarded video availability changed: true"}));
    }

    // Nothing of the ad is left over the play area: the run starts.
    Engine::Log::Capture log;
    // The state is changed directly, without a press, so the log shows that the game can go on and
    // the raycast below checks separately for a leftover overlay.
    Pellwick::Helper::ChangeState(World(), Pellwick::State::Playing);
    Tick(3);
    EXPECT_TRUE(log.Contains("new state: Playing"));
    Engine::Ui::EventSystem* events = Engine::Ui::EventSystem::Current();
    ASSERT_NE(events, nullptr);
    const Engine::Ui::UiHit hit = events->Raycast({270, 430});
    // Hitting nothing is fine, and so is hitting the level's own interface. Only a graphic in the
    // persistent scene, which outlives the level, fails the test.
    EXPECT_TRUE(hit.graphic == nullptr || hit.graphic->GetGameObject().GetScene() != &Engine::SceneManager::Instance().PersistentScene())
        << "an ad's overlay still takes presses";
}

// The refusals differ in their reports: without a fill nothing is shown, so "Failed" stands alone,
// whereas a failing show is first reported as "Show".
INSTANTIATE_TEST_SUITE_P(Network, RewardedOffer,
                         ::testing::Values(Offer{"Instant", AdOutcome::Instant, true, {"Show", "AwardReceived"}},
                                           Offer{"NoFill", AdOutcome::NoFill, false, {"Failed"}},
                                           Offer{"Fail", AdOutcome::Fail, false, {"Show", "Failed"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
