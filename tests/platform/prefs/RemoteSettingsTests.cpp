/*
 * Checks settings that come from a defaults file, overlaid key by key by a file of the same name
 * in a data directory, both on opening and on a fetch. The tests write real files in a temporary
 * directory and rewrite the override between opening and fetching to give the fetch something new.
 * A fetch works on the pool and delivers through the main thread queue, so most fetch tests call
 * pool.WaitIdle() and then queue.Drain() before they look at values, logged errors or completion
 * events.
 */
#include "platform/prefs/RemoteSettings.h"

#include "support/TempDirectory.h"
#include "platform/reactive/MainThreadQueue.h"
#include "platform/reactive/WorkerPool.h"
#include "support/Fifos.h"

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace Engine {
namespace {

using Testing::TempDirectory;
using Testing::WriteText;
using ::testing::HasSubstr;

// The "0" is quoted on purpose: it is a string, so an integer read of it must fall back.
// BannerScale is the one number with a fraction.
constexpr const char* contentDefaults = R"({
  "InterstitialTime": 45,
  "RewardedVideoAfterLevelState": "0",
  "PlayInterstitialAfterTimer": false,
  "ConsentIsRequired": false,
  "BannerScale": 1.5
})";

class RemoteSettingsTest : public ::testing::Test {
protected:
    // The data directory starts empty, so a test has no override until it writes one. MakeCurrent
    // ties the queue to the test's own thread, where fetches that name no context are expected to
    // deliver.
    RemoteSettingsTest()
    {
        WriteText(DefaultsFile(), contentDefaults);
        std::filesystem::create_directory(DataDirectory());
        queue.MakeCurrent();
    }
    std::filesystem::path DefaultsFile() const { return root.Path() / "remote_settings.json"; }
    std::filesystem::path DataDirectory() const { return root.Path() / "data"; }
    std::filesystem::path OverrideFile() const { return DataDirectory() / "remote_settings.json"; }
    // The log callback holds this, so the settings must not outlive the fixture. Messages from
    // repeated opens gather in the same vector, which is why some tests clear it in between.
    RemoteSettings Open()
    {
        return RemoteSettings(DefaultsFile(), DataDirectory(), [this](std::string_view line) { errors.emplace_back(line); });
    }

    // Members are destroyed in reverse order: the pool goes first, while the queue, the error list
    // and the directory still exist.
    TempDirectory root;
    std::vector<std::string> errors;
    MainThreadQueue queue;
    WorkerPool pool{1};
};

// A handle outliving its settings says so, so a subscriber can tell new settings made at the old
// address from the ones it subscribed to.
TEST_F(RemoteSettingsTest, ASubscriptionEndsWithItsSettings)
{
    // Declared outside the block so the handle survives the settings, which are destroyed at the
    // closing brace.
    Subscription kept;
    {
        RemoteSettings settings = Open();
        kept = settings.SubscribeFetchCompleted([](const FetchCompletedInfo&) {});
        EXPECT_TRUE(kept.IsActive());
    }
    EXPECT_FALSE(kept.IsActive());
}

TEST_F(RemoteSettingsTest, ContentDefaultsAreReadByKeyAndType)
{
    const RemoteSettings settings = Open();
    EXPECT_EQ(settings.GetInt("InterstitialTime", 1), 45);
    EXPECT_EQ(settings.GetString("RewardedVideoAfterLevelState", "x"), "0");
    // The fallback is the opposite of the stored false, so the result can come only from the file.
    EXPECT_FALSE(settings.GetBool("PlayInterstitialAfterTimer", true));
    EXPECT_FLOAT_EQ(settings.GetFloat("BannerScale", 0.0f), 1.5f);
    EXPECT_FLOAT_EQ(settings.GetFloat("InterstitialTime", 0.0f), 45.0f) << "an integer reads as a float";
    // Other kinds give the caller's default.
    EXPECT_EQ(settings.GetInt("BannerScale", -1), -1);
    // The stored text is "0"; a getter that parsed strings would give 0 here, not -1.
    EXPECT_EQ(settings.GetInt("RewardedVideoAfterLevelState", -1), -1);
    EXPECT_TRUE(settings.GetBool("InterstitialTime", true));
    EXPECT_EQ(settings.GetString("InterstitialTime", "d"), "d");
    // Absent keys too.
    EXPECT_FALSE(settings.HasKey("Missing"));
    EXPECT_EQ(settings.GetInt("Missing", 7), 7);
    EXPECT_TRUE(errors.empty());
}

TEST_F(RemoteSettingsTest, DataDirectoryFileOverridesKeyByKey)
{
    WriteText(OverrideFile(), R"({"InterstitialTime": 30, "ConsentIsRequired": true, "Extra": "e"})");
    const RemoteSettings settings = Open();
    EXPECT_EQ(settings.GetInt("InterstitialTime", 1), 30);
    EXPECT_TRUE(settings.GetBool("ConsentIsRequired", false));
    EXPECT_EQ(settings.GetString("Extra"), "e");
    EXPECT_EQ(settings.GetString("RewardedVideoAfterLevelState", "x"), "0") << "keys the override lacks keep the default";
}

TEST_F(RemoteSettingsTest, BadFilesAreNamedAndContributeNothing)
{
    // Cut off after the first pair. The readable 30 must not leak through: a file that fails to
    // parse contributes no keys, so the default 45 stands.
    WriteText(OverrideFile(), R"({"InterstitialTime": 30,)");
    {
        const RemoteSettings settings = Open();
        EXPECT_EQ(settings.GetInt("InterstitialTime", 1), 45);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0], HasSubstr(OverrideFile().string()));
    }
    errors.clear();
    // Valid JSON, but an array at the top level instead of an object, so it is reported like a
    // broken file.
    WriteText(OverrideFile(), R"(["InterstitialTime"])");
    WriteText(DefaultsFile(), "not json");
    {
        const RemoteSettings settings = Open();
        // With both files bad the key is absent, so this 45 is the caller's fallback, not the
        // content default.
        EXPECT_EQ(settings.GetInt("InterstitialTime", 45), 45);
        EXPECT_FALSE(settings.HasKey("ConsentIsRequired"));
        ASSERT_EQ(errors.size(), 2u);
        // The order of the messages shows that the defaults are read before the override.
        EXPECT_THAT(errors[0], HasSubstr(DefaultsFile().string()));
        EXPECT_THAT(errors[1], HasSubstr(OverrideFile().string()));
    }
}

TEST_F(RemoteSettingsTest, NumbersBeyondRangeAndSpecialFilesAreReportedNotFatal)
{
    struct Case {
        const char* name;
        const char* text;  // null: a FIFO in place of the file
        const char* error;
    };
    // 1e400 is past the largest double, about 1.8e308. A FIFO with no writer would block a plain
    // open for reading, so it has to be turned down as a file kind.
    const Case cases[] = {
        {"beyond a double", R"({"InterstitialTime": 1e400})", "number overflow parsing '1e400'"},
        {"a FIFO", nullptr, "not a regular file"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        if (!testCase.text && !Engine::Testing::kHaveFifos) continue;
        errors.clear();
        // The file of the previous case must go first, because mkfifo fails on a path that exists.
        std::filesystem::remove(OverrideFile());
        if (testCase.text) {
            WriteText(OverrideFile(), testCase.text);
        } else {
            ASSERT_EQ(::mkfifo(OverrideFile().c_str(), 0600), 0);
        }
        const RemoteSettings settings = Open();
        EXPECT_EQ(settings.GetInt("InterstitialTime", 1), 45);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0], HasSubstr(OverrideFile().string()));
        EXPECT_THAT(errors[0], HasSubstr(testCase.error));
    }
    // A number a double holds but a float does not reads as the caller's default, not infinity.
    std::filesystem::remove(OverrideFile());
    // Had the FIFO stayed in place, opening it for writing with no reader would block. 1e300 fits
    // a double but is far above the largest float, about 3.4e38.
    WriteText(OverrideFile(), R"({"BannerScale": 1e300})");
    EXPECT_FLOAT_EQ(Open().GetFloat("BannerScale", 2.0f), 2.0f);
}

TEST_F(RemoteSettingsTest, ValueOfAnotherKindIsSkippedByName)
{
    // Null parses but is not a kind the settings hold, so that one key is dropped with an error
    // and keeps 45, while the rest of the file still applies.
    WriteText(OverrideFile(), R"({"InterstitialTime": null, "ConsentIsRequired": true})");
    const RemoteSettings settings = Open();
    EXPECT_EQ(settings.GetInt("InterstitialTime", 1), 45);
    EXPECT_TRUE(settings.GetBool("ConsentIsRequired"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("\"InterstitialTime\""));
    EXPECT_THAT(errors[0], HasSubstr(OverrideFile().string()));
}

TEST_F(RemoteSettingsTest, FetchAppliesNewValuesAndNotifiesOnTheMainThreadAfterDrain)
{
    RemoteSettings settings = Open();
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::string> events;
    // Makes a handler that logs its name and the report as one line, with booleans printed as 0 or
    // 1. The name is captured by value because the handler outlives this call. Reading
    // ConsentIsRequired inside the handler shows that new values are in place before handlers run.
    auto record = [&](const char* who) {
        return [&, who](const FetchCompletedInfo& info) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            events.push_back(std::string(who) + " changed=" + std::to_string(info.SettingsChanged) + " server=" +
                             std::to_string(info.FromServer) + " code=" + std::to_string(info.ServerResponse) +
                             " consent=" + std::to_string(settings.GetBool("ConsentIsRequired")));
        };
    };
    // The returned handle is dropped, yet the handler must still run: a subscription ends by
    // Dispose, not by losing its handle.
    settings.SubscribeFetchCompleted(record("before"));
    const Subscription disposed = settings.SubscribeFetchCompleted(record("disposed"));
    disposed.Dispose();
    WriteText(OverrideFile(), R"({"ConsentIsRequired": true})");

    Single<FetchCompletedInfo> fetch = settings.Fetch(pool);
    EXPECT_TRUE(settings.IsFetching());
    settings.SubscribeFetchCompleted(record("after"));
    fetch.Subscribe(record("single"));
    pool.WaitIdle();
    EXPECT_TRUE(events.empty()) << "nothing may reach the game before the main thread drains";
    EXPECT_FALSE(settings.GetBool("ConsentIsRequired")) << "values change on the main thread only";

    queue.Drain();
    // Settings subscribers run in the order they subscribed, including one added after the fetch
    // began, then the subscriber of the fetch itself. The disposed one is absent.
    const std::vector<std::string> expected = {
        "before changed=1 server=1 code=200 consent=1",
        "after changed=1 server=1 code=200 consent=1",
        "single changed=1 server=1 code=200 consent=1",
    };
    EXPECT_EQ(events, expected);
    EXPECT_FALSE(settings.IsFetching());

    // A subscriber to the finished fetch still hears it.
    fetch.Subscribe(record("late single"));
    queue.Drain();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[3], "late single changed=1 server=1 code=200 consent=1");

    // Handlers stay registered: a second fetch with nothing new runs them again.
    events.clear();
    // The file is unchanged, so changed becomes 0 while the code stays 200. The "single" handlers
    // belonged to the first fetch and are not called again.
    settings.Fetch(pool);
    pool.WaitIdle();
    queue.Drain();
    EXPECT_EQ(events, (std::vector<std::string>{"before changed=0 server=1 code=200 consent=1",
                                                "after changed=0 server=1 code=200 consent=1"}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(RemoteSettingsTest, FetchUnderWayIsJoinedNotRepeated)
{
    RemoteSettings settings = Open();
    int completions = 0;
    // No override file exists here, which is reported as 404 and not from the server.
    settings.SubscribeFetchCompleted([&](const FetchCompletedInfo& info) {
        ++completions;
        EXPECT_FALSE(info.FromServer);
        EXPECT_EQ(info.ServerResponse, 404);
    });
    settings.Fetch(pool);
    // Nothing has been drained yet, so the first fetch still counts as under way even if its work
    // is finished, and both calls share one completion.
    settings.Fetch(pool);
    pool.WaitIdle();
    queue.Drain();
    EXPECT_EQ(completions, 1);
}

TEST_F(RemoteSettingsTest, BadOverrideOnFetchIsReportedAndDefaultsKept)
{
    WriteText(OverrideFile(), R"({"InterstitialTime": 30})");
    RemoteSettings settings = Open();
    ASSERT_EQ(settings.GetInt("InterstitialTime"), 30);
    WriteText(OverrideFile(), R"({"InterstitialTime": )");
    std::vector<FetchCompletedInfo> reports;
    settings.SubscribeFetchCompleted([&](const FetchCompletedInfo& info) { reports.push_back(info); });
    settings.Fetch(pool);
    pool.WaitIdle();
    EXPECT_TRUE(errors.empty()) << "errors are logged on the main thread";
    queue.Drain();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].ServerResponse, 400);
    // The broken file takes away the earlier 30 and the value returns to the default 45, so this
    // failed fetch still counts as a change.
    EXPECT_TRUE(reports[0].SettingsChanged);
    EXPECT_EQ(settings.GetInt("InterstitialTime"), 45);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr(OverrideFile().string()));
}

TEST_F(RemoteSettingsTest, FetchWithoutAMainThreadQueueCompletesInline)
{
    RemoteSettings settings = Open();
    int completions = 0;
    settings.SubscribeFetchCompleted([&](const FetchCompletedInfo&) { ++completions; });
    WriteText(OverrideFile(), R"({"InterstitialTime": 10})");
    // An empty context gives nowhere to post, so the fetch finishes before the call returns, with
    // no WaitIdle or Drain, although the fixture's queue is current.
    const Single<FetchCompletedInfo> fetch = settings.Fetch(pool, SyncContext{});
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(fetch.IsSettled());
    EXPECT_EQ(settings.GetInt("InterstitialTime"), 10);
}

TEST_F(RemoteSettingsTest, FetchOnAStoppedPoolFailsAndNeverNotifies)
{
    RemoteSettings settings = Open();
    int completions = 0;
    settings.SubscribeFetchCompleted([&](const FetchCompletedInfo&) { ++completions; });
    pool.Shutdown();
    std::string failure;
    settings.Fetch(pool).Subscribe([](const FetchCompletedInfo&) {}, [&](const std::string& error) { failure = error; });
    queue.Drain();
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(failure.empty());
    // If the flag stayed set after a failure, later calls would join a fetch that can never
    // complete.
    EXPECT_FALSE(settings.IsFetching());
}

} // namespace
} // namespace Engine
