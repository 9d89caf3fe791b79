/*
 * Checks that ProgramCache keeps linked GL programs on disk and falls back to compiling when a
 * kept one cannot be used. A test typically builds with one cache object, then makes another over
 * the same folder to stand for the next run, and reads the Compiled and Loaded counters and the
 * captured log. Draw renders with each resulting program, so a program that loads but draws
 * wrongly is caught as well. Tests that need program binaries skip on drivers without them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>

#include "OffscreenFixture.h"
#include "platform/engine/Log.h"
#include "platform/prefs/CacheFile.h"
#include "platform/render/ProgramCache.h"
#include "platform/render/Window.h"
#include "support/TempDirectory.h"

using namespace Engine;
using Engine::Testing::ReadText;
using Engine::Testing::WriteText;
using ::testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

// Makes one triangle that covers the whole viewport from gl_VertexID alone, with no vertex buffer.
// Ids 0, 1 and 2 give the corners (0,0), (2,0) and (0,2), which become (-1,-1), (3,-1) and (-1,3)
// in clip space.
constexpr const char* kVertex = R"(#version 330 core
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
})";
constexpr const char* kFragment = R"(#version 330 core
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; })";
// Swaps red and blue, so the drawn pixel tells which of the two sources a program was made from:
// 51, 102, 153 for the first and 153, 102, 51 for this one.
constexpr const char* kOtherFragment = R"(#version 330 core
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor.bgra; })";

struct ProgramCacheFixture : ::testing::Test {
    // Declared first and so destroyed last, which keeps the context alive for the other members
    // and for TearDown.
    std::unique_ptr<Window> window;
    Engine::Testing::TempDirectory scratch{"program-cache"};
    fs::path cache = scratch.Path() / "cache";
    GLuint fbo = 0, color = 0, vao = 0;

    void SetUp() override {
        auto opened = RenderTest::OpenContext();
        if (!opened) GTEST_SKIP() << "no OpenGL 3.3 context can be created here: " << opened.Error();
        window = std::move(opened.Value());
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 4, 4);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glGenVertexArrays(1, &vao);
    }
    void TearDown() override {
        // TearDown also runs after SetUp has skipped. There is no context then, and no GL call may
        // be made.
        if (!window) return;
        glDeleteVertexArrays(1, &vao);
        glDeleteRenderbuffers(1, &color);
        glDeleteFramebuffers(1, &fbo);
    }
    // True when the driver can hand out program binaries; the tests that rely on kept files skip
    // when it is false.
    bool NeedsBinaries() const { return GlApi::HasProgramBinaries(); }

    /// The colour `program` draws with uColor = (0.2, 0.4, 0.6, 1), as bytes.
    std::array<int, 4> Draw(GLuint program) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, 4, 4);
        // Cleared to zero, so a program that draws nothing reads back as 0, 0, 0, 0 and cannot
        // pass for the expected colour.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program);
        glUniform4f(glGetUniformLocation(program, "uColor"), 0.2f, 0.4f, 0.6f, 1.0f);
        glBindVertexArray(vao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        unsigned char pixel[4] = {};
        glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        // Draw uses the program up: callers pass the result of Build straight in and must not use
        // that name again.
        glDeleteProgram(program);
        return {pixel[0], pixel[1], pixel[2], pixel[3]};
    }
};

// The uniform colour times 255: 0.2 gives 51, 0.4 gives 102, 0.6 gives 153.
const std::array<int, 4> kDrawn = {51, 102, 153, 255};

TEST_F(ProgramCacheFixture, WithoutAFolderEveryProgramIsCompiledAndNothingIsKept) {
    ProgramCache programs({});
    EXPECT_EQ(Draw(programs.Build(kVertex, kFragment, "flat")), kDrawn);
    EXPECT_EQ(Draw(programs.Build(kVertex, kFragment, "flat")), kDrawn);
    // The second build has the same sources and name as the first, yet counts as compiled, so
    // nothing is remembered in memory either.
    EXPECT_EQ(programs.Compiled(), 2);
    EXPECT_EQ(programs.Loaded(), 0);
    EXPECT_EQ(programs.FileFor("flat"), fs::path());
}

TEST_F(ProgramCacheFixture, AKeptProgramIsLoadedByTheNextRunAndDrawsTheSame) {
    if (!NeedsBinaries()) GTEST_SKIP() << "this driver offers no program binary format";
    Log::Capture log;
    {
        // The inner scope ends this cache before the second one is made, so what the second loads
        // can come from the file alone.
        ProgramCache first(cache);
        EXPECT_EQ(Draw(first.Build(kVertex, kFragment, "flat colour")), kDrawn);
        EXPECT_EQ(first.Compiled(), 1);
    }
    ProgramCache second(cache);
    // The file is named after the program, with the space turned into a hyphen.
    EXPECT_EQ(second.FileFor("flat colour"), cache / "shader-flat-colour.bin");
    EXPECT_TRUE(fs::is_regular_file(second.FileFor("flat colour")));
    EXPECT_EQ(Draw(second.Build(kVertex, kFragment, "flat colour")), kDrawn);
    EXPECT_EQ(second.Loaded(), 1);
    EXPECT_EQ(second.Compiled(), 0);
    EXPECT_EQ(log.Count(""), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ProgramCacheFixture, ChangedSourcesMakeTheKeptProgramStaleAndItIsCompiledAgain) {
    if (!NeedsBinaries()) GTEST_SKIP() << "this driver offers no program binary format";
    // Fills the folder before the log capture starts, so the capture holds just the lines of the
    // build under test.
    ProgramCache(cache).Build(kVertex, kFragment, "flat");
    Log::Capture log;
    ProgramCache programs(cache);
    // The name is unchanged, so this build finds the file of the earlier one. The fragment source
    // differs, and the swapped colour proves that the old program was not used.
    EXPECT_EQ(Draw(programs.Build(kVertex, kOtherFragment, "flat")), (std::array<int, 4>{153, 102, 51, 255}));
    EXPECT_EQ(programs.Compiled(), 1);
    ASSERT_EQ(log.Lines().size(), 1u);
    // Changed sources are an ordinary event and are logged as Info; the damaged files in the next
    // test give a Warning.
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Info);
    EXPECT_EQ(log.Lines()[0].message, "render: shader cache " + programs.FileFor("flat").string() + ": made from other inputs; compiling it again");
    // Kept anew: the next run loads the new one.
    ProgramCache next(cache);
    EXPECT_EQ(Draw(next.Build(kVertex, kOtherFragment, "flat")), (std::array<int, 4>{153, 102, 51, 255}));
    EXPECT_EQ(next.Loaded(), 1);
}

TEST_F(ProgramCacheFixture, ADamagedOrRefusedBinaryIsOneLineNamingTheFileThenCompiledAndKeptAgain) {
    if (!NeedsBinaries()) GTEST_SKIP() << "this driver offers no program binary format";
    ProgramCache(cache).Build(kVertex, kFragment, "flat");
    const fs::path file = ProgramCache(cache).FileFor("flat");
    const std::string good = ReadText(file);
    const ProgramCache probe(cache);
    // Writes a well-formed cache file with the right kind and key around useless bytes. The file
    // then passes the cache's own checks and it is the program binary inside that gets refused.
    const auto refusedBinary = [&](std::string bytes) {
        std::string error;
        EXPECT_TRUE(WriteCacheFile(file, ProgramCache::kKind, probe.KeyOf(kVertex, kFragment), bytes, error)) << error;
    };
    struct Damage {
        const char* what;
        std::function<void()> apply;
        const char* says;
    };
    // The first two cases spoil the file itself, the last two the binary within an intact file.
    // Flipping the middle byte keeps the length, so the checksum has to notice it, while dropping
    // 5 bytes contradicts the length in the header. Each case writes the whole file, so none
    // depends on the one before.
    const Damage cases[] = {
        {"a flipped byte", [&] { WriteText(file, std::string(good).replace(good.size() / 2, 1, 1, static_cast<char>(~good[good.size() / 2]))); },
         "damaged (checksum mismatch)"},
        {"cut short", [&] { WriteText(file, good.substr(0, good.size() - 5)); }, "where its header says"},
        {"a binary the driver refuses", [&] { refusedBinary(std::string("\x01\x00\x00\x00", 4) + std::string(200, 'z')); },
         "the driver refused the program binary"},
        {"a binary without its format", [&] { refusedBinary("ab"); }, "the driver refused the program binary"},
    };
    for (const Damage& d : cases) {
        d.apply();
        Log::Capture log;
        ProgramCache programs(cache);
        EXPECT_EQ(Draw(programs.Build(kVertex, kFragment, "flat")), kDrawn) << d.what;
        EXPECT_EQ(programs.Compiled(), 1) << d.what;
        ASSERT_EQ(log.Lines().size(), 1u) << d.what;
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning) << d.what;
        EXPECT_THAT(log.Lines()[0].message, HasSubstr("render: shader cache " + file.string() + ": ")) << d.what;
        EXPECT_THAT(log.Lines()[0].message, HasSubstr(d.says)) << d.what;
        EXPECT_THAT(log.Lines()[0].message, HasSubstr("; compiling it again")) << d.what;
        // A driver reports an unknown binary format as a GL error. The cache has to clear it, or
        // unrelated code that checks later would be blamed for it.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << d.what;
        ProgramCache next(cache);
        EXPECT_EQ(Draw(next.Build(kVertex, kFragment, "flat")), kDrawn) << d.what;
        // The fallback must also replace the bad file, otherwise every later run would warn and
        // compile again.
        EXPECT_EQ(next.Loaded(), 1) << d.what << ": kept anew";
    }
}

TEST_F(ProgramCacheFixture, AProgramThatDoesNotCompileIsLoggedAndNotKept) {
    if (!NeedsBinaries()) GTEST_SKIP() << "this driver offers no program binary format";
    Log::Capture log;
    ProgramCache programs(cache);
    const GLuint broken = programs.Build(kVertex, "#version 330 core\nvoid main() { undefined(); }", "broken");
    // Starts at 1 so that the check below fails if the query writes nothing.
    GLint linked = 1;
    glGetProgramiv(broken, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, 0);
    // Build returns a program name even when linking failed, and the caller still has to delete
    // it.
    glDeleteProgram(broken);
    EXPECT_TRUE(log.Contains("render: shader broken does not compile"));
    EXPECT_TRUE(log.Contains("render: program broken does not link"));
    EXPECT_FALSE(fs::exists(programs.FileFor("broken")));
}

TEST_F(ProgramCacheFixture, AFolderThatCannotBeWrittenIsSaidOnceAndEveryProgramStillWorks) {
    if (!NeedsBinaries()) GTEST_SKIP() << "this driver offers no program binary format";
    // A plain file as the parent makes creating the folder fail whatever rights the user has,
    // which changed permissions would not do for root.
    WriteText(scratch.Path() / "plain", "a file where the folder should be");
    Log::Capture log;
    ProgramCache programs(scratch.Path() / "plain" / "cache");
    EXPECT_EQ(Draw(programs.Build(kVertex, kFragment, "one")), kDrawn);
    EXPECT_EQ(Draw(programs.Build(kVertex, kOtherFragment, "two")), (std::array<int, 4>{153, 102, 51, 255}));
    // Two programs were built but one line is expected: the failure is reported for the folder,
    // not for each program.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_THAT(log.Lines()[0].message, HasSubstr("render: shader cache: cannot create " + (scratch.Path() / "plain").string()));
    EXPECT_THAT(log.Lines()[0].message, HasSubstr("; programs are not kept this run"));
    EXPECT_EQ(programs.Compiled(), 2);
}

}  // namespace
