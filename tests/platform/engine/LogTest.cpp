/*
 * Checks how log lines are formatted, which levels get through and where the lines end up. The
 * tests write through the static Log functions and read the result back from a Log::Capture or
 * from the log file itself. The minimum level and the open file are shared by the whole process,
 * so the tests that change them lower the level again or close the file before they end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "RuntimeFixture.h"
#include "platform/engine/Log.h"
#include "support/TempDirectory.h"

using namespace Engine;
using EngineTest::RuntimeTest;
using EngineTest::Scripted;

namespace {

// A file that cannot be opened reads as an empty string, so a missing log shows up as a text
// mismatch.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The directory is made on the first call and shared by later ones; being static, it lasts until
// the program exits.
std::filesystem::path TempFile(const std::string& name) {
    static const Engine::Testing::TempDirectory dir("log");
    return dir.Path() / name;
}

TEST_F(RuntimeTest, LinesNameTheLevelAndTheContextObjectsPath) {
    GameObject& player = scene.CreateGameObject("Player");
    GameObject& head = scene.CreateGameObject("Head", &player.GetTransform());
    Scripted& behaviour = head.AddComponent<Scripted>();
    struct Case {
        LogLevel level;
        const Object* context;
        const char* line;
    };
    const Case cases[] = {
        {LogLevel::Info, nullptr, "[Info] new state: Playing"},
        {LogLevel::Debug, &player, "[Debug] (Player) new state: Playing"},
        {LogLevel::Warning, &head, "[Warning] (Player/Head) new state: Playing"},
        {LogLevel::Error, &behaviour, "[Error] (Player/Head) new state: Playing"},  // a component: its object
        {LogLevel::Info, &scene, "[Info] (test) new state: Playing"},
    };
    Log::Capture capture;
    for (const Case& c : cases) Log::Write(c.level, "new state: Playing", c.context);
    // Captured lines come back in the order they were written, so index i pairs a line with its
    // case.
    const std::vector<LogLine> lines = capture.Lines();
    ASSERT_EQ(lines.size(), std::size(cases));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].text, cases[i].line);
        EXPECT_EQ(lines[i].message, "new state: Playing");
        EXPECT_EQ(lines[i].level, cases[i].level);
    }
    EXPECT_EQ(lines[2].context, "Player/Head");
}

TEST(Log, LinesBelowTheMinimumLevelAreDropped) {
    Log::Capture capture;
    Log::SetMinimumLevel(LogLevel::Warning);
    Log::Info("quiet");
    Log::Warning("loud");
    Log::Error("louder");
    // Lowering the level lets "back" through, which makes three lines: loud, louder and back. It
    // also undoes the change for the tests that follow.
    Log::SetMinimumLevel(LogLevel::Debug);
    Log::Debug("back");
    EXPECT_FALSE(capture.Contains("quiet"));
    EXPECT_EQ(capture.Lines().size(), 3u);
    EXPECT_TRUE(capture.Contains("[Debug] back"));
}

TEST(Log, TheFileGetsEveryLineAndIsStartedAfreshWhenOpened) {
    const std::filesystem::path file = TempFile("pellwick.log");
    {
        // The inner scope closes this stream, so the old text is in the file before OpenFile has
        // to replace it.
        std::ofstream old(file);
        old << "a line from the last run\n";
    }
    std::string error;
    ASSERT_TRUE(Log::OpenFile(file, &error)) << error;
    EXPECT_EQ(Log::FilePath(), file);
    Log::Capture capture;  // lines still reach the file while captured
    Log::Info("new state: Playing");
    Log::Error("Door collision");
    // Readable while still open: every line is flushed as written.
    EXPECT_EQ(ReadFile(file), "[Info] new state: Playing\n[Error] Door collision\n");
    Log::CloseFile();
    Log::Info("after close");
    EXPECT_EQ(ReadFile(file), "[Info] new state: Playing\n[Error] Door collision\n");
    EXPECT_TRUE(Log::FilePath().empty());
}

TEST(Log, AFileThatCannotBeOpenedIsReported) {
    std::string error;
    EXPECT_FALSE(Log::OpenFile("/nonexistent-dir/pellwick.log", &error));
    EXPECT_NE(error.find("/nonexistent-dir/pellwick.log"), std::string::npos);
}

TEST(Log, NestedCapturesEachSeeTheLinesOfTheirLifetime) {
    Log::Capture outer;
    Log::Info("one");
    {
        Log::Capture inner;
        Log::Info("two");
        // inner began after "one", so it holds just "two", while outer keeps recording and ends
        // with one, two and three.
        EXPECT_EQ(inner.Lines().size(), 1u);
    }
    Log::Info("three");
    EXPECT_EQ(outer.Lines().size(), 3u);
    outer.Clear();
    EXPECT_TRUE(outer.Lines().empty());
}

}  // namespace
