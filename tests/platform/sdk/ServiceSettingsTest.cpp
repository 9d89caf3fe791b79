// services.json as the stand-in services read it, and an events file that cannot be used: one
// error line, and the events go on to the log.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "platform/engine/Log.h"
#include "platform/sdk/EventLog.h"
#include "platform/sdk/ServiceSettings.h"
#include "support/TempDirectory.h"

namespace {

using Engine::Sdk::AdOutcome;
using Engine::Sdk::LoadServiceSettings;
using Engine::Testing::ReadText;
using Engine::Testing::TempDirectory;
using Engine::Testing::WriteText;

TEST(ServiceSettings, TheAdsBlockIsReadWithEveryKey) {
    TempDirectory dir{"services"};
    // The two full-screen times are written as whole numbers and must still be read as seconds in
    // floating point.
    WriteText(dir.Path() / "services.json", R"({"ads": {"outcome": "nofill", "loadSeconds": 0.25, "interstitialSeconds": 3,
        "rewardedSeconds": 7, "rewardName": "Gems", "rewardAmount": 5, "placementName": "Main"}})");
    auto settings = LoadServiceSettings(dir.Path() / "services.json");
    ASSERT_TRUE(settings.Ok()) << settings.Error();
    const Engine::Sdk::AdSettings& ads = settings.Value().ads;
    EXPECT_EQ(ads.outcome, AdOutcome::NoFill);
    EXPECT_DOUBLE_EQ(ads.loadSeconds, 0.25);
    EXPECT_DOUBLE_EQ(ads.interstitialSeconds, 3);
    EXPECT_DOUBLE_EQ(ads.rewardedSeconds, 7);
    EXPECT_EQ(ads.rewardName, "Gems");
    EXPECT_EQ(ads.rewardAmount, 5);
    EXPECT_EQ(ads.placementName, "Main");
    // A file without an ads block is no error: the settings keep their defaults.
    WriteText(dir.Path() / "services.json", "{}");
    EXPECT_EQ(LoadServiceSettings(dir.Path() / "services.json").Value().ads.outcome, AdOutcome::Fill) << "the default";
}

// A bad value names the file, the field and what was wrong.
struct Bad {
    const char* json;
    // The text expected right after the file's path and a colon. It is searched for as a part of
    // the error, so a row may stop early, as "expected one of" does.
    const char* message;
};

class BadServices : public ::testing::TestWithParam<Bad> {};

TEST_P(BadServices, AreRejectedNamingFileAndField) {
    TempDirectory dir{"services"};
    WriteText(dir.Path() / "services.json", GetParam().json);
    auto settings = LoadServiceSettings(dir.Path() / "services.json");
    ASSERT_FALSE(settings.Ok());
    EXPECT_NE(settings.Error().find((dir.Path() / "services.json").string() + ": " + GetParam().message), std::string::npos)
        << settings.Error();
}

// One row for each way a value can be wrong: an unknown word, a wrong type, a number out of range,
// a fraction for a whole number, an empty string, an unknown key, and a block that is not an
// object.
INSTANTIATE_TEST_SUITE_P(
    Values, BadServices,
    ::testing::Values(Bad{R"({"ads": {"outcome": "sometimes"}})", "/ads/outcome: expected one of fill, nofill, fail, instant, got \"sometimes\""},
                      Bad{R"({"ads": {"outcome": 1}})", "/ads/outcome: expected one of"},
                      Bad{R"({"ads": {"loadSeconds": -1}})", "/ads/loadSeconds: expected seconds from 0 to 3600, got -1"},
                      Bad{R"({"ads": {"rewardedSeconds": "ten"}})", "/ads/rewardedSeconds: expected seconds"},
                      Bad{R"({"ads": {"rewardAmount": 2.5}})", "/ads/rewardAmount: expected a whole number"},
                      Bad{R"({"ads": {"placementName": ""}})", "/ads/placementName: expected a non-empty string"},
                      Bad{R"({"ads": {"fillRate": 0.5}})", "/ads/fillRate: unknown key"},
                      Bad{R"({"ads": "fill"})", "/ads: expected an object"}));

class EventFile : public ::testing::Test {
protected:
    // The event log is static, so it is closed here even when a failed ASSERT has left the test
    // early. TearDown runs before members are destroyed, so the file is closed before dir goes.
    void TearDown() override { Engine::Sdk::EventLog::Close(); }
    TempDirectory dir{"eventfile"};
};

TEST_F(EventFile, AFileEndingInABrokenLineIsSaidOnceAndNewEventsStartOnTheirOwnLine) {
    const auto file = dir.Path() / "events.jsonl";
    // One whole line, then a fragment without a newline, as a write cut short would leave it.
    WriteText(file, "{\"sdk\":\"analytics\"}\n{\"sdk\":\"anal");
    // Must exist before the file is opened to catch what opening it logs.
    Engine::Log::Capture log;
    ASSERT_TRUE(Engine::Sdk::EventLog::Open(file));
    Engine::Sdk::EventLog::Write("test", "one");
    Engine::Sdk::EventLog::Close();
    EXPECT_EQ(log.Count("ends in a broken line"), 1u);
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // The whole line, the fragment left as it was, and the new event. Without a line break put in
    // between, the event would be glued to the fragment and there would be two lines.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "{\"sdk\":\"anal");
    EXPECT_EQ(nlohmann::json::parse(lines[2])["kind"], "one") << "the new event is a whole line of its own";
}

TEST_F(EventFile, EveryKindOfFieldReadsBackInItsOrderWithTheTextAsItWas) {
    const auto file = dir.Path() / "events.jsonl";
    ASSERT_TRUE(Engine::Sdk::EventLog::Open(file));
    // The nul is added as a char because a string built from a literal stops at the first nul. The
    // last two bytes are one accented letter in UTF-8.
    const std::string awkward = std::string("quote \" back \\ line\nend tab\t bell\x07 nul") + '\0' + " h\xC3\xA9";
    const Engine::Sdk::EventField inner[] = {{"fb_level", std::int64_t{-3}}, {"AdUnit", "RV"}};
    Engine::Sdk::EventLog::Write("test", "fields",
                                 {{"text", std::string_view(awkward)},
                                  {"whole", std::int64_t{9007199254740993}},
                                  {"half", 0.5},
                                  {"tenth", static_cast<double>(0.1f)},
                                  {"negativeZero", -0.0},
                                  {"empty", Engine::Sdk::EventFields{}},
                                  {"parameters", Engine::Sdk::EventFields(inner)}});
    Engine::Sdk::EventLog::Close();
    std::ifstream in(file);
    std::string text;
    std::getline(in, text);
    // EventJson keeps keys in the order of the text; plain nlohmann::json would sort them and hide
    // a wrong order.
    const Engine::Sdk::EventJson line = Engine::Sdk::EventJson::parse(text);
    std::vector<std::string> keys;
    for (auto it = line.begin(); it != line.end(); ++it) keys.push_back(it.key());
    // The log adds sdk and kind in front and frame at the end; the caller's fields stand between
    // them in the order given.
    EXPECT_EQ(keys, (std::vector<std::string>{"sdk", "kind", "text", "whole", "half", "tenth", "negativeZero", "empty",
                                              "parameters", "frame"}));
    EXPECT_EQ(line["text"].get<std::string>(), awkward);
    // This is 2^53 + 1, which a double cannot hold: it would come back as 9007199254740992. It
    // shows that whole numbers do not pass through floating point.
    EXPECT_EQ(line["whole"].get<std::int64_t>(), 9007199254740993);
    EXPECT_EQ(line["half"].get<double>(), 0.5);
    EXPECT_EQ(line["tenth"].get<double>(), static_cast<double>(0.1f)) << "the float's value, not a rounded one";
    // -0.0 == 0.0 is true, so the sign bit is checked instead. The number must also be written as
    // a float, since a bare -0 would be parsed as an integer and lose its sign.
    EXPECT_TRUE(line["negativeZero"].is_number_float() && std::signbit(line["negativeZero"].get<double>()));
    EXPECT_EQ(line["empty"], Engine::Sdk::EventJson::object());
    EXPECT_EQ(line["parameters"].dump(), R"({"fb_level":-3,"AdUnit":"RV"})");
}

TEST_F(EventFile, AnEventsFileThatCannotBeOpenedIsOneErrorLineAndTheServicesStillStart) {
    std::filesystem::create_directories(dir.Path() / "events.jsonl");  // a directory where the file should be
    Engine::Log::Capture log;
    Engine::Sdk::ServiceSettings settings;
    Engine::Sdk::StartServices(settings, dir.Path());
    EXPECT_EQ(log.Count("[Error] events: cannot open"), 1u);
    Engine::Sdk::EventLog::Write("test", "still");
    // An empty path means that no events file is open.
    EXPECT_TRUE(Engine::Sdk::EventLog::FilePath().empty());
    EXPECT_TRUE(log.Contains("event: {\"sdk\":\"test\",\"kind\":\"still\"")) << "the event goes to the log instead";
}

}  // namespace
