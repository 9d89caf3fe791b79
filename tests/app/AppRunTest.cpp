// Runs the real pellwick executable and checks its exit codes, messages and log file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDirectory.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing log shows up as a failed
// search in the caller and not as an error here. The stream is not opened as binary, which on
// POSIX changes nothing, so PNG bytes come through intact as well.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The exit code stays -1 when the shell did not exit normally, a value no real exit status can
// have.
struct Outcome {
    int exitCode = -1;
    std::string out, err;
};

// GoogleTest builds a new fixture for each test, so no test sees another's data directory. Runs
// within one test do share it. `dir` is initialised from `scratch` and must stay declared after
// it.
struct AppRun : ::testing::Test {
    Engine::Testing::TempDirectory scratch{"app"};
    fs::path dir = scratch.Path();

    /// Runs pellwick with `arguments` (shell words), `environment` put in front.
    Outcome Pellwick(const std::string& arguments, const std::string& environment = "") {
        // Both files are overwritten by the next run, so their text is copied into the Outcome
        // before returning. They lie beside the data directory, not in it.
        const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
        // `environment` lands unquoted before the program, so it can be a variable assignment, an
        // `env -u` command or a `cd ... &&`. After such a `cd` the executable is still found only
        // if its path is absolute. Paths are wrapped in single quotes and so must not contain one.
        // Standard input is empty, so a run cannot wait for the terminal.
        const std::string command = environment + " '" PELLWICK_EXECUTABLE "' " + arguments + " > '" + out.string() +
                                    "' 2> '" + err.string() + "' < /dev/null";
        const int status = std::system(command.c_str());
        Outcome run;
        // std::system returns a wait status, not the exit code: on Linux an exit with 1 arrives as
        // 256, and WEXITSTATUS turns it back into 1.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = ReadFile(out);
        run.err = ReadFile(err);
        return run;
    }
    // Two runs given this argument work on the same data directory, so the second finds what the
    // first left there.
    std::string Data() const { return "--data-dir '" + (dir / "data").string() + "'"; }
    // Reads the log of runs that were given Data(); a run without it logs elsewhere.
    std::string Log() const { return ReadFile(dir / "data" / "pellwick.log"); }
};

TEST_F(AppRun, AHeadlessRunOfTheBootSceneStopsAfterItsFramesWithExitZero) {
    const Outcome run = Pellwick("--headless --frames 120 --seed 7 " + Data());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string log = Log();
    // The newline belongs to the match: without it a seed of 70 would pass as 7.
    EXPECT_NE(log.find("[Info] random seed: 7\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[Info] opened scene Boot\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[Info] stopped after 120 frames\n"), std::string::npos) << log;
}

TEST_F(AppRun, AWindowedRunWithoutADisplaySaysHowToRunAndExitsOne) {
    // All three variables are removed, so that neither the desktop of the machine running the test
    // nor a driver chosen in its environment can let the window open.
    const Outcome run = Pellwick("--frames 3 " + Data(), "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("--headless"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << run.err;
}

TEST_F(AppRun, AnOffscreenRunWritesTheLastFrameAsPng) {
    const fs::path shot = dir / "shot.png";
    // The run is not headless, since a screenshot needs drawn frames; SDL's offscreen driver lets
    // it draw without a display.
    const Outcome run = Pellwick("--frames 5 --screenshot '" + shot.string() + "' " + Data(), "SDL_VIDEODRIVER=offscreen");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string png = ReadFile(shot);
    // Stops the test on an empty or tiny file, where the substr below could throw.
    ASSERT_GT(png.size(), 8u);
    // A PNG begins with an eight-byte signature whose first byte is not a letter; the name follows
    // at offset 1.
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

// Four starts share one data directory and their order matters: plain without program binaries,
// cold with the cache removed, warm on what cold kept, and damaged after two of those files are
// spoiled. Each later picture is compared with the cold one.
TEST_F(AppRun, AnOffscreenStartKeepsItsProgramsAndFontAtlasesForTheNextWhichDrawsTheSame) {
    const fs::path cache = dir / "data" / "cache";
    // Frames, seed and audio are the same for every start, so only the cache and the environment
    // can make two pictures differ.
    const auto start = [&](const std::string& shot, const std::string& environment = "") {
        return Pellwick("--frames 4 --seed 5 --audio dummy --screenshot '" + (dir / shot).string() + "' " + Data(),
                        "SDL_VIDEODRIVER=offscreen " + environment);
    };
    // Names in the cache directory that end in `suffix`, sorted because a directory is listed in
    // no fixed order. With the error_code overload a missing directory gives an empty list and
    // does not throw. The length test comes first, since the subtraction would wrap round for a
    // name shorter than the suffix.
    const auto kept = [&](const std::string& suffix) {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(cache, error)) {
            const std::string name = entry.path().filename().string();
            if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    // Without program binaries (the driver's own shader cache off, as WebGL2 offers none) the
    // programs are compiled every time, quietly; the atlases are kept all the same.
    const Outcome plain = start("plain.png", "MESA_SHADER_CACHE_DISABLE=true");
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(kept(".bin"), std::vector<std::string>{});
    EXPECT_EQ(kept(".atlas").size(), 2u);
    EXPECT_EQ(Log().find("[Warning]"), std::string::npos) << Log();

    // The plain start has already kept its atlases; without this the cold start would not begin
    // from nothing.
    fs::remove_all(cache);
    const Outcome cold = start("cold.png");
    ASSERT_EQ(cold.exitCode, 0) << cold.err;
    const std::string coldLog = Log();
    EXPECT_NE(coldLog.find("[Info] first interactive frame: frame 3\n"), std::string::npos) << coldLog;
    // Searches again from one character past the first hit, so finding nothing means the line is
    // there no more than once. The log must hold this run alone for that, not the plain start's
    // lines too.
    EXPECT_EQ(coldLog.find("first interactive frame", coldLog.find("first interactive frame") + 1), std::string::npos) << "once";
    const std::vector<std::string> programs = kept(".bin");
    EXPECT_EQ(programs, (std::vector<std::string>{"shader-msaa-resolve.bin", "shader-overlay.bin", "shader-sky.bin", "shader-surface.bin",
                                  "shader-world-quads.bin"}));
    const std::vector<std::string> atlases = kept(".atlas");
    // The two elements are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(atlases.size(), 2u);
    // rfind with position 0 asks whether the name starts with this text; the rest of the name is
    // left open. The order is fixed by the sort: after "DejaVuSans-" the digit 6 comes before the
    // letter B.
    EXPECT_EQ(atlases[0].rfind("DejaVuSans-64-", 0), 0u) << atlases[0];
    EXPECT_EQ(atlases[1].rfind("DejaVuSans-Bold-64-", 0), 0u) << atlases[1];

    const Outcome warm = start("warm.png");
    ASSERT_EQ(warm.exitCode, 0) << warm.err;
    // The leading space makes this match both "font atlas cache" and "shader cache", the wordings
    // of the two warnings expected further down. A warm start must have neither.
    EXPECT_EQ(Log().find(" cache"), std::string::npos) << Log();
    // The pictures are compared byte for byte: reading programs and atlases from the cache must
    // not change a pixel.
    EXPECT_EQ(ReadFile(dir / "warm.png"), ReadFile(dir / "cold.png"));
    EXPECT_EQ(ReadFile(dir / "plain.png"), ReadFile(dir / "cold.png"));

    // A damaged file costs one line naming it and is made again.
    const fs::path atlas = cache / atlases[0];
    // Kept before the damage, to compare with the file the next start writes.
    const std::string good = ReadFile(atlas);
    // Keeps the first third, so the beginning of the file is still genuine and the damage lies in
    // its length. The program file below is wrong from its first byte. The temporary stream closes
    // at the end of the statement, so the data is on file before the program starts.
    std::ofstream(atlas, std::ios::binary | std::ios::trunc) << good.substr(0, good.size() / 3);
    std::ofstream(cache / "shader-sky.bin", std::ios::binary | std::ios::trunc) << "not a program";
    const Outcome damaged = start("damaged.png");
    ASSERT_EQ(damaged.exitCode, 0) << damaged.err;
    const std::string log = Log();
    EXPECT_NE(log.find("[Warning] font atlas cache " + atlas.string() + ": holds "), std::string::npos) << log;
    EXPECT_NE(log.find("[Warning] render: shader cache " + (cache / "shader-sky.bin").string() + ": not a cache file; compiling it again"),
              std::string::npos)
        << log;
    // The innermost find gives the first warning, the next one the second, and the outer search
    // must find no third.
    EXPECT_EQ(log.find("[Warning]", log.find("[Warning]", log.find("[Warning]") + 1) + 1), std::string::npos) << "two warnings: " << log;
    // The atlas made again equals the first one byte for byte, so building it gives the same
    // result each time.
    EXPECT_EQ(ReadFile(atlas), good);
    EXPECT_EQ(ReadFile(dir / "damaged.png"), ReadFile(dir / "cold.png"));
}

TEST_F(AppRun, AScreenshotOfAHeadlessRunIsRefused) {
    // Only a failure naming the option is asked for here; the exact code, 2, is checked for the
    // same pair of options among the usage errors.
    const Outcome run = Pellwick("--headless --frames 1 --screenshot x.png " + Data());
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("--screenshot"), std::string::npos) << run.err;
}

TEST_F(AppRun, TheDataDirectoryDefaultsToTheUsersDataHome) {
    // Data() is left out on purpose, so that the default applies. Pointing XDG_DATA_HOME at the
    // scratch directory keeps the run out of the user's own data, and the program adds its own
    // "pellwick" directory below it.
    const Outcome run = Pellwick("--headless --frames 1", "XDG_DATA_HOME='" + dir.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(fs::exists(dir / "pellwick" / "pellwick.log"));
}

TEST_F(AppRun, UsageErrorsExitTwoWithTheUsage) {
    for (const char* arguments : {"--fast", "--frames none", "--headless --screenshot a.png", "--headless --ads sometimes"}) {
        const Outcome run = Pellwick(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments;
        EXPECT_NE(run.err.find("usage: pellwick"), std::string::npos) << arguments;
    }
    // Help that was asked for is no error: it goes to standard output with exit code 0, while the
    // usage after a mistake goes to standard error.
    const Outcome help = Pellwick("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--frames N"), std::string::npos);
}

TEST_F(AppRun, AContentErrorStopsTheStartWithItsMessageAndExitOne) {
    const Outcome missing = Pellwick("--headless --frames 1 --content '" + (dir / "nowhere").string() + "' " + Data());
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("nowhere: not a content directory"), std::string::npos) << missing.err;

    // Here the content is the shipped one and only the scene name is wrong, so the message has to
    // come from the scene lookup.
    const Outcome noScene = Pellwick("--headless --frames 1 --scene NoSuchLevel " + Data());
    EXPECT_EQ(noScene.exitCode, 1);
    EXPECT_NE(noScene.err.find("NoSuchLevel"), std::string::npos) << noScene.err;
}

TEST_F(AppRun, ABadInputScriptStopsTheStartNamingTheLine) {
    std::ofstream(dir / "taps.txt") << "0.5 down 0.5 0.5\n0.6 press 0.5 0.5\n";
    const Outcome run = Pellwick("--headless --frames 10 --input '" + (dir / "taps.txt").string() + "' " + Data());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("taps.txt line 2: unknown event \"press\""), std::string::npos) << run.err;
}

TEST_F(AppRun, TheBotPlaysFromTheBootSceneWinsTheFirstLevelAndGoesOnToTheSecond) {
    // The frame count has to cover the boot scene, the whole first level, the win screen and the
    // tap that leads on.
    const Outcome run = Pellwick("--headless --autoplay --ads instant --frames 4800 --seed 7 " + Data());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string log = Log();
    EXPECT_NE(log.find("autoplay: a bot plays"), std::string::npos) << log;
    const std::size_t win = log.find("new state: Win");
    // An assertion, because `win` is the starting point of the search below: Level02 must be
    // loaded after the win, not merely at some time.
    ASSERT_NE(win, std::string::npos) << log;
    EXPECT_EQ(log.find("new state: Lose"), std::string::npos) << log;
    EXPECT_NE(log.find("loading scene Level02", win), std::string::npos) << "the bot did not tap the next button";
}

TEST_F(AppRun, AGoodInputScriptIsPlayed) {
    // Three lines but two events: the log's count below shows that the comment line is skipped.
    std::ofstream(dir / "taps.txt") << "# tap\n0.1 down 0.5 0.5\n0.2 up 0.5 0.5\n";
    const Outcome run = Pellwick("--headless --frames 30 --input '" + (dir / "taps.txt").string() + "' " + Data());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(Log().find("taps.txt: 2 events"), std::string::npos);
}

TEST_F(AppRun, ASecondInstanceOnTheSameDataDirectoryNamesItAndExitsOne) {
    fs::create_directories(dir / "data");
    // The lock a first instance holds for its whole run.
    const int held = ::open((dir / "data" / "pellwick.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(held, 0);
    // A flock lock belongs to the open file, so the program's own open of the same path conflicts
    // with it. LOCK_NB makes the test fail at once instead of hanging if the lock is already
    // taken.
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    const Outcome second = Pellwick("--headless --frames 1 " + Data());
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_NE(second.err.find("the data directory " + (dir / "data").string() + " is in use by another pellwick"),
              std::string::npos)
        << second.err;
    EXPECT_FALSE(fs::exists(dir / "data" / "prefs.json")) << "the second instance must write nothing";
    ::close(held);
    // The lock file itself is still there after the close; only the lock on it is gone, so a
    // leftover file must not keep the next start out.
    EXPECT_EQ(Pellwick("--headless --frames 1 " + Data()).exitCode, 0) << "the lock goes with its holder";
}

TEST_F(AppRun, OnlyRegularFilesAreReadAsScriptsOrScenes) {
    // /dev/zero has no end, so a program that tried to read it whole would never finish; it has to
    // be refused by its file type.
    for (const char* flag : {"--input", "--scene"}) {
        const Outcome run = Pellwick(std::string("--headless --frames 1 ") + flag + " /dev/zero " + Data());
        EXPECT_EQ(run.exitCode, 1) << flag;
        EXPECT_NE(run.err.find("/dev/zero: not a regular file"), std::string::npos) << flag << ": " << run.err;
    }
}

}  // namespace

/// A copy of the shipped content in `dir`/content.
static fs::path CopyOfTheShippedContent(const fs::path& dir) {
    const fs::path copy = dir / "content";
    // Removes an earlier copy together with whatever a previous case spoiled in it; fs::copy would
    // also fail on files that already exist.
    fs::remove_all(copy);
    fs::copy(fs::path(PELLWICK_SOURCE_DIR) / "content", copy, fs::copy_options::recursive);
    return copy;
}

TEST_F(AppRun, RelativeContentPathsAreReadOnce) {
    CopyOfTheShippedContent(dir);
    // Three spellings of one directory, taken relative to the `cd` in front of the command. The
    // data directory is given as an absolute path and does not move with it.
    for (const char* given : {"content", "./content", "content/"}) {
        const Outcome run = Pellwick(std::string("--headless --frames 2 --content ") + given + " " + Data(), "cd '" + dir.string() + "' &&");
        EXPECT_EQ(run.exitCode, 0) << given << ": " << run.err;
        EXPECT_NE(Log().find("[Info] opened scene Boot\n"), std::string::npos) << given;
    }
}

// Runs of one seed and one input script repeat byte for byte, even when a worker thread (the
// remote-settings fetch, slowed by a large override file) finishes at a different moment each time.
TEST_F(AppRun, ParallelRunsOfOneSeedAndInputWriteIdenticalLogsEventsAndPreferences) {
    // The finger sways left over the first level's first row of brains and right over the second,
    // so that the runner opens its door and wins.
    std::ostringstream script;
    script << "1.0 down 0.5 0.3\n";
    // The moves run from 1.2 s to 38.45 s, before the finger lifts at 40. x swings between 0.25
    // and 0.75 with a period of about 5.8 s and crosses the middle at 4.65 s: at 3.2 s the sine is
    // -1 and x is 0.25, at 6.2 s x is about 0.75.
    for (int i = 0; i < 150; ++i) script << 1.2 + 0.25 * i << " move " << 0.5 + 0.25 * std::sin(1.083 * (1.2 + 0.25 * i - 4.65)) << " 0.3\n";
    script << "40.0 up 0.5 0.3\n";
    std::ostringstream overrides;
    overrides << "{\"ConsentIsRequired\": false";
    // Each entry brings its own leading comma, so the text stays valid JSON after the first field.
    for (int i = 0; i < 50000; ++i) overrides << ", \"Padding" << i << "\": " << i * 0.5;
    overrides << "}";
    const char* runs[] = {"a", "b", "c"};
    std::string command;
    for (const char* run : runs) {
        // Each run needs a data directory of its own, since a second instance on a shared one is
        // refused.
        fs::create_directories(dir / run / "data");
        std::ofstream(dir / run / "play.txt") << script.str();
        std::ofstream(dir / run / "data" / "remote_settings.json") << overrides.str();
        // Every run changes into its own directory and uses relative paths; absolute ones would
        // put a, b or c into the output and make equal runs look different. The trailing ampersand
        // starts the subshell in the background, and the exit code is saved to a file because the
        // shell that waits does not pass it on.
        command += "(cd '" + (dir / run).string() + "' && '" PELLWICK_EXECUTABLE
                   "' --headless --frames 40000 --seed 11 --input play.txt --data-dir data > out.txt 2>&1; echo $? > status.txt) & ";
    }
    // A plain `wait` returns 0 whatever the runs returned, so this shows only that the shell did
    // its work; the programs' own codes are in status.txt.
    ASSERT_EQ(std::system((command + "wait").c_str()), 0);
    for (const char* file : {"status.txt", "out.txt", "data/pellwick.log", "data/events.jsonl", "data/prefs.json"}) {
        const std::string first = ReadFile(dir / runs[0] / file);
        // Files missing from all three runs would read as empty and compare equal, so the first
        // must have content.
        EXPECT_FALSE(first.empty()) << file;
        for (const char* run : {runs[1], runs[2]}) EXPECT_EQ(ReadFile(dir / run / file), first) << file << " of run " << run;
    }
    // Equal is not yet successful: three runs failing alike would pass the loop above.
    EXPECT_EQ(ReadFile(dir / "a" / "status.txt"), "0\n");
    EXPECT_NE(ReadFile(dir / "a" / "data" / "pellwick.log").find("new state: Win"), std::string::npos) << "the script plays a level to its end";
    EXPECT_NE(ReadFile(dir / "a" / "data" / "events.jsonl").find("\"sdk\":\"attribution\""), std::string::npos)
        << "the fetch must complete within the run";
}

// The boot scene opens the level a frame later; when that level cannot be loaded the run stops.
TEST_F(AppRun, ALevelTheBootSceneCannotLoadStopsTheRunWithExitOne) {
    struct Case {
        const char* what;
        // Changes the fresh copy of the content in place.
        std::function<void(const fs::path&)> spoil;
        const char* expected;
    } cases[] = {
        {"broken level", [](const fs::path& content) { std::ofstream(content / "scenes" / "Level01.json", std::ios::trunc) << "{\"objects\": ["; },
         "Level01.json: parse error"},
        {"missing level",
         [](const fs::path& content) {
             // The text must be read before the stream below opens, since opening it with trunc
             // empties the file.
             const std::string text = ReadFile(content / "game.json");
             // The quotes are part of the pattern, so only a whole JSON string "Level01" is
             // replaced, not a longer name that contains it.
             std::ofstream(content / "game.json", std::ios::trunc) << std::regex_replace(text, std::regex("\"Level01\""), "\"NoSuchLevel\"");
         },
         "no scene named \"NoSuchLevel\""},
    };
    for (const Case& c : cases) {
        const fs::path content = CopyOfTheShippedContent(dir);
        c.spoil(content);
        const Outcome run = Pellwick("--headless --frames 30 --content '" + content.string() + "' " + Data());
        EXPECT_EQ(run.exitCode, 1) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << c.what << ": " << run.err;
        // The cause and the general line are both required: the first says what is wrong with the
        // level, the second why the run ended.
        EXPECT_NE(run.err.find("a scene could not be loaded"), std::string::npos) << c.what << ": " << run.err;
    }
}

// A copy of the shipped content with game.json spoiled in one way stops the start naming the file.
TEST_F(AppRun, ABadTuningFileStopsTheStartNamingGameJson) {
    struct Case {
        const char* what;
        // Takes the text of game.json and returns the spoiled text. The unknown field goes in
        // right after the first brace, so {"A": 2} becomes {"NoSuchField": 1,"A": 2}, which still
        // parses and is wrong only in its field.
        std::function<std::string(const std::string&)> spoil;
        const char* expected;
    } cases[] = {
        {"truncated", [](const std::string& text) { return text.substr(0, text.size() / 2); }, "game.json"},
        {"unknown field",
         [](const std::string& text) { return "{\"NoSuchField\": 1," + text.substr(text.find('{') + 1); },
         "NoSuchField"},
        {"wrong type",
         [](const std::string& text) {
             // Swaps the number for a string, as in "StartSpeed": 9.5 to "StartSpeed": "fast". If
             // the pattern matched nothing, the file would stay good and the expected exit code 1
             // would not come.
             return std::regex_replace(text, std::regex(R"("StartSpeed"\s*:\s*[-0-9.eE]+)"), R"("StartSpeed": "fast")");
         },
         "StartSpeed"},
    };
    const fs::path shipped = fs::path(PELLWICK_SOURCE_DIR) / "content";
    for (const Case& c : cases) {
        const fs::path copy = dir / "content";
        fs::remove_all(copy);
        fs::copy(shipped, copy, fs::copy_options::recursive);
        // Read into a variable first: inside the next statement the stream would be opened, and
        // the file emptied, before the right-hand side was read.
        const std::string original = ReadFile(copy / "game.json");
        std::ofstream(copy / "game.json", std::ios::trunc) << c.spoil(original);
        const Outcome run = Pellwick("--headless --frames 1 --content '" + copy.string() + "' " + Data());
        EXPECT_EQ(run.exitCode, 1) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find("game.json"), std::string::npos) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << c.what << ": " << run.err;
    }
}

// A spoiled ad block in services.json stops the start naming the file and the field.
TEST_F(AppRun, ABadAdOutcomeInServicesJsonStopsTheStartNamingFileAndField) {
    const fs::path copy = dir / "content";
    fs::copy(fs::path(PELLWICK_SOURCE_DIR) / "content", copy, fs::copy_options::recursive);
    // Replaces the whole file, so the ad block is all that it holds.
    std::ofstream(copy / "services.json", std::ios::trunc) << R"({"ads": {"outcome": "sometimes"}})";
    const Outcome run = Pellwick("--headless --frames 1 --content '" + copy.string() + "' " + Data());
    EXPECT_EQ(run.exitCode, 1) << run.err;
    // The field is named by its path within the JSON, followed by the values it accepts.
    EXPECT_NE(run.err.find("services.json: /ads/outcome: expected one of fill, nofill, fail, instant"), std::string::npos)
        << run.err;
    const Outcome overridden = Pellwick("--headless --frames 1 --ads fill --content '" + copy.string() + "' " + Data());
    EXPECT_EQ(overridden.exitCode, 1) << "the file is still read and still wrong";
}

// An events file that cannot be written is one error line; the game runs its frames all the same.
TEST_F(AppRun, AnUnwritableEventsFileIsOneErrorLineAndTheGameRuns) {
    // A directory in the place of the file makes opening it for writing fail for any user;
    // removing write permission would not stop root.
    fs::create_directories(dir / "data" / "events.jsonl");
    const Outcome run = Pellwick("--headless --frames 120 " + Data());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(Log().find("[Error] events: cannot open"), std::string::npos);
    EXPECT_NE(Log().find("stopped after 120 frames"), std::string::npos);
}

// A copy of the shipped content with its sounds spoiled stops the start naming the file; a
// machine without an audio device plays silent and says so once.
TEST_F(AppRun, ABrokenSoundStopsTheStartNamingItsFileAndNoAudioDeviceIsOneLine) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& sounds)> spoil;
        const char* expected;
    } cases[] = {
        {"missing file", [](const fs::path& sounds) { fs::remove(sounds / "jump.wav"); }, "jump.wav: cannot read the sound"},
        {"broken file", [](const fs::path& sounds) { std::ofstream(sounds / "win.wav", std::ios::trunc) << "RIFF-no-sound"; },
         "win.wav: cannot read the sound"},
        {"effect not listed",
         [](const fs::path& sounds) {
             // Read before the rewrite truncates it. The pattern takes the entry up to its first
             // closing brace and the comma after it, so it needs an entry without nested braces
             // that is not the last in its list.
             const std::string list = ReadFile(sounds / "sounds.json");
             std::ofstream(sounds / "sounds.json", std::ios::trunc)
                 << std::regex_replace(list, std::regex(R"("SawCut": \{[^}]*\},)"), "");
         },
         "sounds.json: /effects: the game's sound \"SawCut\" is missing"},
    };
    const fs::path shipped = fs::path(PELLWICK_SOURCE_DIR) / "content";
    for (const Case& c : cases) {
        const fs::path copy = dir / "content";
        fs::remove_all(copy);
        fs::copy(shipped, copy, fs::copy_options::recursive);
        c.spoil(copy / "sounds");
        const Outcome run = Pellwick("--headless --frames 1 --audio dummy --content '" + copy.string() + "' " + Data());
        EXPECT_EQ(run.exitCode, 1) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << c.what << ": " << run.err;
    }

    // A driver name that does not exist brings about the missing device on any machine, whatever
    // sound hardware it has.
    const Outcome silent = Pellwick("--headless --frames 5 --audio nosuchdriver " + Data());
    EXPECT_EQ(silent.exitCode, 0) << silent.err;
    const std::string log = Log();
    std::size_t lines = 0;
    // Steps one character past each hit and counts them all. The count must be exactly 1: none
    // would mean the silence went unreported, more that the message repeats.
    for (std::size_t at = log.find("no audio device"); at != std::string::npos; at = log.find("no audio device", at + 1)) ++lines;
    EXPECT_EQ(lines, 1u) << log;
}
