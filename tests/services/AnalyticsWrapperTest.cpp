// Every report of the analytics wrapper as it reaches the events file: the analytics SDK's event
// and the social app event with its name and its parameters in their order; and a lost level in
// play reported as a failed level.
#include <functional>

#include "game/GameFixture.h"
#include "core/Helper.h"
#include "services/AnalyticsWrapper.h"

namespace {

using Engine::Sdk::EventJson;
using Pellwick::Wrappers::AnalyticsWrapper;

// One report and all that it should write: `send` makes the call, and the other fields describe
// the analytics line and the social line that must follow from it.
struct Report {
    const char* name;
    std::function<void()> send;
    EventJson analytics;       // the analytics line's fields after sdk and kind
    const char* appEvent;      // its name
    EventJson parameters;      // in order; null: none
    std::optional<float> sum;  // value to sum
};

// Sends one report per test into an event log of its own, without starting a game.
class Reports : public ::testing::TestWithParam<Report> {
protected:
    void SetUp() override {
        // Process-wide state is reset before the log opens and again after it closes, so no case
        // sees what another one left.
        Pellwick::Testing::ResetProcessState();
        ASSERT_TRUE(Engine::Sdk::EventLog::Open(dir.Path() / "events.jsonl"));
        Engine::Sdk::SocialSdk::Init();
    }
    void TearDown() override {
        // Runs a second time when the test has already read its lines, since reading them closes
        // the log too.
        Engine::Sdk::EventLog::Close();
        Pellwick::Testing::ResetProcessState();
    }
    // Closes the log before reading, so that everything written is in the file. Nothing can be
    // logged after this call, so a test sends its report first and calls this once.
    std::vector<EventJson> Lines() {
        Engine::Sdk::EventLog::Close();
        std::vector<EventJson> lines;
        std::ifstream in(dir.Path() / "events.jsonl");
        for (std::string line; std::getline(in, line);) {
            EventJson j = EventJson::parse(line);
            // The frame number says when a line was written, not what was reported, so it is
            // dropped.
            j.erase("frame");
            lines.push_back(j);
        }
        return lines;
    }
    Engine::Testing::TempDirectory dir{"reports"};
};

// Exactly two lines are expected, the analytics one first. A report that reached one service only,
// or one of them twice, fails on the count before any line is looked at.
TEST_P(Reports, GoToBothServicesWithTheirNamesAndParameterOrder) {
    const Report& r = GetParam();
    r.send();
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EventJson analytics = r.analytics;
    EXPECT_EQ(lines[0]["sdk"], "analytics");
    // Goes through the expected fields only, so the analytics line may hold more than the case
    // lists. The social parameters below are held to an exact match.
    for (auto it = analytics.begin(); it != analytics.end(); ++it) EXPECT_EQ(lines[0][it.key()], it.value()) << it.key();
    EXPECT_EQ(lines[1]["sdk"], "social");
    EXPECT_EQ(lines[1]["name"], r.appEvent);
    if (r.parameters.is_null()) {
        // An event without parameters must leave the key out altogether; an empty object would
        // fail here.
        EXPECT_FALSE(lines[1].contains("parameters"));
    } else {
        // Comparing the text makes the order count: the same entries with "Reason" and "Action"
        // swapped give a different string.
        EXPECT_EQ(lines[1]["parameters"].dump(), r.parameters.dump()) << "names, values and their order";
    }
    if (r.sum) {
        // The sum is compared as a float, the type the case holds, so that the number's way
        // through JSON text causes no false difference.
        EXPECT_FLOAT_EQ(lines[1]["valueToSum"].get<float>(), *r.sum);
    } else {
        EXPECT_FALSE(lines[1].contains("valueToSum"));
    }
}

// The analytics fields shared by the ad cases. The placement given here is the ad unit, such as
// "RV"; the place in the game, such as "X3Award", is expected only in the social event.
EventJson Ad(const char* action, const char* type, const char* placement) {
    return {{"kind", "ad"}, {"action", action}, {"adType", type}, {"adSdk", "IronSource"}, {"placement", placement}};
}
EventJson Params(std::initializer_list<std::pair<const char*, EventJson>> entries) {
    // Starts as an object and not as null, because a null value tells the test to expect no
    // parameters at all. Entries are added one by one and so keep the order in which they are
    // listed.
    EventJson p = EventJson::object();
    for (const auto& [key, value] : entries) p[key] = value;
    return p;
}

// The two services use different words for the same step: "FailedShow" goes with "Failed", and
// "RewardReceived" with "AwardReceived". The place of "Reason" also varies: a failed banner has it
// before "Action", the other failures after. The survey reports join the given name to a fixed
// prefix, so "Shop" becomes "GiveForSurveySuccessShop", and only the successful one carries a sum.
// Each case's first field names its test and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Every, Reports,
    ::testing::Values(
        Report{"LevelStart", [] { AnalyticsWrapper::LogLevelStart(3); },
               {{"kind", "progression"}, {"status", "Start"}, {"progression", "Level3"}}, "fb_mobile_level_achieved",
               Params({{"fb_level", 3}}), std::nullopt},
        Report{"LevelWin", [] { AnalyticsWrapper::LogLevelWin(4); },
               {{"kind", "progression"}, {"status", "Complete"}, {"progression", "Level4"}}, "CompletedLevel",
               Params({{"fb_level", 4}}), std::nullopt},
        Report{"LevelFail", [] { AnalyticsWrapper::LogLevelFail(5); },
               {{"kind", "progression"}, {"status", "Fail"}, {"progression", "Level5"}}, "FailedLevel",
               Params({{"fb_level", 5}}), std::nullopt},
        Report{"ShowInterstitial", [] { AnalyticsWrapper::ShowInterstitial("Interstitial"); },
               Ad("Show", "Interstitial", "Interstitial"), "Interstitial",
               Params({{"AdUnit", "Interstitial"}, {"Action", "Show"}}), std::nullopt},
        Report{"InterstitialFailed", [] { AnalyticsWrapper::InterstitialFailed("Interstitial", "Not Ready"); },
               Ad("FailedShow", "Interstitial", "Interstitial"), "Interstitial",
               Params({{"AdUnit", "Interstitial"}, {"Action", "Failed"}, {"Reason", "Not Ready"}}), std::nullopt},
        Report{"InterstitialLoaded", [] { AnalyticsWrapper::InterstitialLoaded("Interstitial"); },
               Ad("Loaded", "Interstitial", "Interstitial"), "Interstitial",
               Params({{"AdUnit", "Interstitial"}, {"Action", "Loaded"}}), std::nullopt},
        Report{"InterstitialRequest", [] { AnalyticsWrapper::InterstitialRequest("Interstitial"); },
               Ad("Request", "Interstitial", "Interstitial"), "Interstitial",
               Params({{"AdUnit", "Interstitial"}, {"Action", "Request"}}), std::nullopt},
        Report{"RewardedVideoFailed", [] { AnalyticsWrapper::RewardedVideoFailed("RV", "X3Award", "code 1036: Show failed"); },
               Ad("FailedShow", "RewardedVideo", "RV"), "RV",
               Params({{"AdUnit", "RV"}, {"Action", "Failed"}, {"Reason", "code 1036: Show failed"}, {"Placement", "X3Award"}}),
               std::nullopt},
        Report{"RewardedVideoReceiveAward", [] { AnalyticsWrapper::RewardedVideoReceiveAward("RV", "StartBigger"); },
               Ad("RewardReceived", "RewardedVideo", "RV"), "RV",
               Params({{"AdUnit", "RV"}, {"Action", "AwardReceived"}, {"Placement", "StartBigger"}}), std::nullopt},
        Report{"RewardedVideoRequest", [] { AnalyticsWrapper::RewardedVideoRequest("RV"); }, Ad("Request", "RewardedVideo", "RV"),
               "RV", Params({{"AdUnit", "RV"}, {"Action", "Request"}}), std::nullopt},
        Report{"RewardedVideoStartShow", [] { AnalyticsWrapper::RewardedVideoStartShow("RV", "Unlock skin"); },
               Ad("Show", "RewardedVideo", "RV"), "RV",
               Params({{"AdUnit", "RV"}, {"Action", "Show"}, {"Placement", "Unlock skin"}}), std::nullopt},
        Report{"RewardedVideoLoaded", [] { AnalyticsWrapper::RewardedVideoLoaded("RV"); }, Ad("Loaded", "RewardedVideo", "RV"),
               "RV", Params({{"AdUnit", "RV"}, {"Action", "Loaded"}}), std::nullopt},
        Report{"BannerRequest", [] { AnalyticsWrapper::BannerRequest("Banner"); }, Ad("Request", "Banner", "Banner"), "Banner",
               Params({{"AdUnit", "Banner"}, {"Action", "Request"}}), std::nullopt},
        Report{"BannerClicked", [] { AnalyticsWrapper::BannerClicked("Banner"); }, Ad("Clicked", "Banner", "Banner"), "Banner",
               Params({{"AdUnit", "Banner"}, {"Action", "Clicked"}}), std::nullopt},
        Report{"BannerFailed", [] { AnalyticsWrapper::BannerFailed("Banner", "code 509: No fill"); },
               Ad("FailedShow", "Banner", "Banner"), "Banner",
               Params({{"AdUnit", "Banner"}, {"Reason", "code 509: No fill"}, {"Action", "Failed"}}), std::nullopt},
        Report{"GiveForSurvey", [] { AnalyticsWrapper::GiveForSurvey("Shop", 2.5f); },
               {{"kind", "design"}, {"name", "GiveForSurveySuccessShop"}, {"value", 2.5}}, "GiveForSurveySuccessShop", nullptr,
               2.5f},
        Report{"GiveForSurveyFail", [] { AnalyticsWrapper::GiveForSurveyFail("Shop"); },
               {{"kind", "design"}, {"name", "GiveForSurveyFailShop"}}, "GiveForSurveyFailShop", nullptr, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Needs the whole game, unlike the cases above, because the report has to come from the change of
// state and not from a direct call.
class LostLevel : public CoreTest::GameFixture {};

TEST_F(LostLevel, IsReportedAsAFailedLevel) {
    Open("Level01");
    Tick(3);
    // The level has to be running before it is lost: this step brings the "Start" report that the
    // expected list begins with.
    Pellwick::Helper::ChangeState(World(), Pellwick::State::Playing);
    Tick(3);
    Pellwick::Helper::ChangeState(World(), Pellwick::State::Lose);
    // Gives the game a few frames to act on the loss before the events are read.
    Tick(3);
    std::vector<std::string> reports;
    for (const std::string& text : EventLines()) {
        const EventJson line = EventJson::parse(text);
        // Every progression line is collected, whatever its status, so a level also reported as
        // complete would show up in the comparison.
        if (line["kind"] == "progression") reports.push_back(line["status"].get<std::string>() + " " + line["progression"].get<std::string>());
        if (line["sdk"] == "social" && line["name"] == "FailedLevel") reports.push_back("FailedLevel " + line["parameters"].dump());
    }
    // The whole list is compared, so a loss reported twice fails as well. The analytics line comes
    // before the social one, as in the single reports.
    EXPECT_EQ(reports, (std::vector<std::string>{"Start Level1", "Fail Level1", R"(FailedLevel {"fb_level":1})"}));
}

}  // namespace
