#include "platform/prefs/CrashGeneration.h"
#include "platform/prefs/Preferences.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace Engine {
namespace {

using Testing::CheckGeneration;
using Testing::TempDirectory;

// Starts the writer on `directory` with `extra` arguments; returns its pid once it reports ready,
// -1 on failure.
pid_t StartWriter(const std::filesystem::path& directory, std::vector<std::string> extra = {})
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    std::string program = PREFS_CRASH_WRITER;
    std::string argument = directory.string();
    std::vector<char*> argv = {program.data(), argument.data()};
    for (std::string& word : extra) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    char ready = 0;
    ssize_t got = 0;
    do {
        got = ::read(pipeEnds[0], &ready, 1);
    } while (got < 0 && errno == EINTR);
    ::close(pipeEnds[0]);
    if (spawned != 0) {
        return -1;
    }
    if (got != 1) {
        ::waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

// A writer saving generation after generation is killed at random moments; every time, the file
// it leaves must load without complaint and hold one whole generation, never older than the last.
TEST(PreferencesCrash, KilledWriterAlwaysLeavesOneWholeGeneration)
{
    constexpr int kills = 60;
    TempDirectory directory;
    {
        Preferences seed(directory.Path(), {false, {}});
        Testing::WriteGeneration(seed, 0);
        ASSERT_TRUE(seed.Save());
    }
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("random seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicroseconds(0, 30000);

    int lastGeneration = 0;
    for (int kill = 0; kill < kills; ++kill) {
        const pid_t writer = StartWriter(directory.Path());
        ASSERT_GT(writer, 0) << "writer did not start";
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ASSERT_EQ(::kill(writer, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "writer ended on its own, status " << status;

        std::vector<std::string> warnings;
        const Preferences prefs(directory.Path(), {false, [&](std::string_view line) { warnings.emplace_back(line); }});
        ASSERT_TRUE(warnings.empty()) << "kill " << kill << ": " << warnings.front();
        int generation = -1;
        const std::string mismatch = CheckGeneration(prefs, generation);
        ASSERT_EQ(mismatch, "") << "kill " << kill << ": generation " << generation << " is torn";
        ASSERT_GE(generation, lastGeneration) << "kill " << kill << ": went back in time";
        lastGeneration = generation;
    }
    // Guards against a writer that never got to write: the kills must have landed mid-stream.
    EXPECT_GT(lastGeneration, 0);
    RecordProperty("generations_written", lastGeneration);
}

// The sync to disk runs in the background, but the value is in the file once the setter returns:
// a kill at that moment, before any sync could finish, must not lose it.
TEST(PreferencesCrash, AValueSetJustBeforeAKillIsThereAfterIt)
{
    TempDirectory directory;
    for (int value = 1; value <= 20; ++value) {
        const pid_t writer = StartWriter(directory.Path(), {"CurrentLevel", std::to_string(value)});
        ASSERT_GT(writer, 0) << "writer did not start";
        ASSERT_EQ(::kill(writer, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended on its own, status " << status;

        std::vector<std::string> warnings;
        const Preferences prefs(directory.Path(), {true, [&](std::string_view line) { warnings.emplace_back(line); }});
        ASSERT_TRUE(warnings.empty()) << warnings.front();
        ASSERT_EQ(prefs.GetInt("CurrentLevel", -1), value) << "the value set before the kill is lost";
    }
}

} // namespace
} // namespace Engine
