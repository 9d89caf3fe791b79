// The reports the game sends through the wrappers, read back from the event log, and the ad
// wrapper's request spacing on game time.
#include "GameFixture.h"

#include "platform/sdk/EventLog.h"
#include "services/AnalyticsWrapper.h"
#include "services/IronSourceWrapper.h"

namespace {

using Pellwick::Wrappers::AnalyticsWrapper;

// Runs the ad and level reports against a real log file and parses what was written. The log and
// the SDKs are process-wide, so state is reset both before and after each test. The log is closed
// in TearDown, while the directory member holding its file still exists.
class EventLines : public ::testing::Test {
protected:
    void SetUp() override {
        CoreTest::ResetProcessState();
        ASSERT_TRUE(Engine::Sdk::EventLog::Open(dir.Path() / "events.jsonl"));
    }
    void TearDown() override {
        Engine::Sdk::EventLog::Close();
        CoreTest::ResetProcessState();
    }
    // Closes the log first so that the file is complete when it is read, then opens it again, so
    // the test can go on reporting and TearDown finds an open log. Each line of the file is one
    // JSON object.
    std::vector<Engine::Sdk::EventJson> Lines() {
        Engine::Sdk::EventLog::Close();
        std::vector<Engine::Sdk::EventJson> lines;
        std::ifstream in(dir.Path() / "events.jsonl");
        for (std::string line; std::getline(in, line);) lines.push_back(Engine::Sdk::EventJson::parse(line));
        EXPECT_TRUE(Engine::Sdk::EventLog::Open(dir.Path() / "events.jsonl"));
        return lines;
    }
    // Lists the keys in the order the object holds them. Comparing the result as a vector makes
    // order count, which comparing two objects by content need not do.
    static std::vector<std::string> Keys(const Engine::Sdk::EventJson& object) {
        std::vector<std::string> keys;
        for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
        return keys;
    }
    CoreTest::TempDirectory dir{"events"};
};

TEST_F(EventLines, ALevelStartGoesToBothServicesOnceTheSocialSdkIsUp) {
    AnalyticsWrapper::LogLevelStart(3);  // before the social SDK: analytics only
    Engine::Sdk::SocialSdk::Init();
    AnalyticsWrapper::LogLevelStart(3);
    const auto lines = Lines();
    // The first call leaves one line and the second leaves two, analytics before social, which
    // gives the indexes used below.
    ASSERT_EQ(lines.size(), 3u);
    for (int i : {0, 1}) {
        EXPECT_EQ(lines[i]["sdk"], "analytics");
        EXPECT_EQ(lines[i]["status"], "Start");
        EXPECT_EQ(lines[i]["progression"], "Level3");
    }
    EXPECT_EQ(lines[2]["sdk"], "social");
    EXPECT_EQ(lines[2]["name"], "fb_mobile_level_achieved");
    EXPECT_EQ(lines[2]["parameters"], (Engine::Sdk::EventJson{{"fb_level", 3}}));
}

TEST_F(EventLines, AdEventParametersKeepTheirOrder) {
    Engine::Sdk::SocialSdk::Init();
    AnalyticsWrapper::BannerFailed("Banner", "no fill");
    AnalyticsWrapper::InterstitialFailed("Interstitial", "Not Ready");
    const auto lines = Lines();
    // Two failures with two lines each: 0 and 1 belong to the banner, 2 and 3 to the interstitial.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["action"], "FailedShow");
    EXPECT_EQ(lines[0]["adType"], "Banner");
    EXPECT_EQ(lines[0]["adSdk"], "IronSource");
    EXPECT_EQ(lines[1]["name"], "Banner");
    EXPECT_EQ(Keys(lines[1]["parameters"]), (std::vector<std::string>{"AdUnit", "Reason", "Action"}));
    EXPECT_EQ(lines[3]["name"], "Interstitial");
    // Reason and Action swap places compared with the banner event. A container that sorted its
    // keys would give Action, AdUnit, Reason for both.
    EXPECT_EQ(Keys(lines[3]["parameters"]), (std::vector<std::string>{"AdUnit", "Action", "Reason"}));
    EXPECT_EQ(lines[3]["parameters"]["Reason"], "Not Ready");
}

class AdWrapper : public CoreTest::GameFixture {
protected:
    Pellwick::Wrappers::IronSourceWrapper& Wrapper() {
        return *Engine::Service<Pellwick::Wrappers::IronSourceWrapper>::Get();
    }
    /// A network that answers no load within the test: no interstitial is ever ready.
    static void SlowNetwork() {
        Engine::Sdk::AdSettings slow;
        // Far longer than the few seconds of game time a test ticks through. It is set before the
        // level opens, so the request made at level start is slow too.
        slow.loadSeconds = 1000;
        Engine::Sdk::AdMediation::Agent().Configure(slow);
    }
    // Counts the agent's recorded calls by their exact text. Opening a level makes a request as
    // well, so compare against an earlier count, not against zero.
    std::size_t Loads() {
        const auto& calls = Engine::Sdk::AdMediation::Agent().Calls();
        return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), "load interstitial"));
    }
};

TEST_F(AdWrapper, InterstitialRequestsAreSpacedByTwoSecondsOfGameTime) {
    SlowNetwork();
    Open("CoreTestLevel");
    Tick();
    // 150 frames are 2.5 s, more than the two second spacing, so the request below goes out at
    // once.
    Tick(150);  // the level start's request is long past
    const std::size_t before = Loads();
    Wrapper().RequestInterstitial();
    EXPECT_EQ(Loads(), before + 1);
    Tick(30);  // 0.5 s later
    Wrapper().RequestInterstitial();
    EXPECT_EQ(Loads(), before + 1) << "deferred";
    Tick(30);
    Wrapper().RequestInterstitial();  // during the wait: nothing more
    // Counted from the request that went out, this is frame 30 + 30 + 55 = 115, or 1.92 s, just
    // short of the spacing. The ten frames after it reach 125, or 2.08 s. The total then grows by
    // one, not two, because the third request joined the one already waiting.
    Tick(55);
    EXPECT_EQ(Loads(), before + 1);
    Tick(10);  // the deferred request fires 1.5 s after it was made
    EXPECT_EQ(Loads(), before + 2);
}

TEST_F(AdWrapper, ShowingWithoutAReadyInterstitialRequestsOneAndReportsNotReady) {
    SlowNetwork();
    Open("CoreTestLevel");
    Tick(200);
    Engine::Log::Capture log;
    Wrapper().ShowInterstitial();
    EXPECT_TRUE(log.Contains("Interstitial timer: 45"));
    bool notReady = false;
    // EventLines() is the method inherited from the game fixture, which yields raw text lines;
    // inside this class it hides the test class of the same name above. Hence the search for
    // escaped JSON text instead of a parsed field.
    for (const std::string& line : EventLines()) notReady = notReady || line.find("\"Reason\":\"Not Ready\"") != std::string::npos;
    EXPECT_TRUE(notReady);
}

}  // namespace
