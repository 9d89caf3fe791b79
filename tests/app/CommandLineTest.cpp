/*
 * Checks that a list of arguments becomes either options to run with, a request for help, or a
 * usage error with an exact message. The larger tests are table driven: each row goes through
 * Parse, and the loop compares the returned status, options or error text with the row. The
 * message texts are themselves checked, so rewording one in the parser means changing its row
 * here.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

using namespace Pellwick;
using Status = CommandLineResult::Status;

namespace {

// Takes the list by value so that a braced list of literals can be passed straight in; the views
// stay valid because string literals live as long as the program.
CommandLineResult Parse(std::vector<std::string_view> arguments) { return ParseCommandLine(arguments); }

TEST(CommandLine, NoArgumentsRunWithDefaults) {
    const CommandLineResult r = Parse({});
    EXPECT_EQ(r.status, Status::Run);
    EXPECT_FALSE(r.options.headless);
    EXPECT_FALSE(r.options.fixedStep);
    EXPECT_FALSE(r.options.frames);
    EXPECT_FALSE(r.options.seed);
    EXPECT_TRUE(r.options.dataDir.empty());
    EXPECT_TRUE(r.options.contentDir.empty());
    EXPECT_TRUE(r.options.scene.empty());
    EXPECT_EQ(r.options.framesPerDraw, 1u);
}

TEST(CommandLine, EachFlagSetsItsOption) {
    struct Case {
        std::vector<std::string_view> arguments;
        // Gets the whole options object, so a row can also assert that a neighbouring option
        // stayed untouched, as --fixed-step does with headless.
        std::function<bool(const AppOptions&)> check;
    };
    // A value may follow as its own argument or after an equals sign, as in --frames 120 and
    // --frames=7. The seed rows take both ends of the range: 0 is accepted as a given seed, and
    // 18446744073709551615 is 2^64 - 1, the largest 64-bit value. The last row combines four
    // options to show that they do not disturb each other.
    const Case cases[] = {
        {{"--headless"}, [](const AppOptions& o) { return o.headless; }},
        {{"--fixed-step"}, [](const AppOptions& o) { return o.fixedStep && !o.headless; }},
        {{"--frames", "120"}, [](const AppOptions& o) { return o.frames == 120u; }},
        {{"--frames=7"}, [](const AppOptions& o) { return o.frames == 7u; }},
        {{"--frames-per-draw", "6"}, [](const AppOptions& o) { return o.framesPerDraw == 6u && !o.frames; }},
        {{"--data-dir", "/tmp/d"}, [](const AppOptions& o) { return o.dataDir == "/tmp/d"; }},
        {{"--content", "my/content"}, [](const AppOptions& o) { return o.contentDir == "my/content"; }},
        {{"--seed", "0"}, [](const AppOptions& o) { return o.seed == 0u; }},
        {{"--seed", "18446744073709551615"}, [](const AppOptions& o) { return o.seed == UINT64_MAX; }},
        {{"--scene", "Level3"}, [](const AppOptions& o) { return o.scene == "Level3"; }},
        {{"--scene", "scenes/Demo.json"}, [](const AppOptions& o) { return o.scene == "scenes/Demo.json"; }},
        {{"--input", "taps.txt"}, [](const AppOptions& o) { return o.inputScript == "taps.txt"; }},
        {{"--screenshot", "out.png"}, [](const AppOptions& o) { return o.screenshot == "out.png"; }},
        {{"--ads", "instant"}, [](const AppOptions& o) { return o.ads == "instant"; }},
        {{"--ads=nofill"}, [](const AppOptions& o) { return o.ads == "nofill"; }},
        {{"--autoplay"}, [](const AppOptions& o) { return o.autoplay == Pellwick::AutoplayMode::Best; }},
        {{"--autoplay-wrong"}, [](const AppOptions& o) { return o.autoplay == Pellwick::AutoplayMode::Wrong; }},
        {{"--audio", "dummy"}, [](const AppOptions& o) { return o.audioDriver == "dummy"; }},
        {{"--dev"}, [](const AppOptions& o) { return o.development; }},
        {{"--frames", "5", "--frames", "9"}, [](const AppOptions& o) { return o.frames == 9u; }},  // last wins
        {{"--headless", "--frames", "120", "--seed", "4", "--scene", "Boot"},
         [](const AppOptions& o) { return o.headless && o.frames == 120u && o.seed == 4u && o.scene == "Boot"; }},
    };
    for (const Case& c : cases) {
        const CommandLineResult r = Parse(c.arguments);
        // Prints the parser's error too, since a refused row explains itself that way; front()
        // needs every row to hold at least one argument.
        EXPECT_EQ(r.status, Status::Run) << c.arguments.front() << ": " << r.error;
        EXPECT_TRUE(c.check(r.options)) << c.arguments.front();
    }
}

TEST(CommandLine, HelpWinsOverEverythingElse) {
    EXPECT_EQ(Parse({"--help"}).status, Status::Help);
    // Help is still found after a valid flag has been read, and -h is its short form.
    EXPECT_EQ(Parse({"--headless", "-h"}).status, Status::Help);
}

TEST(CommandLine, UnknownFlagsAndBadValuesAreUsageErrors) {
    struct Case {
        std::vector<std::string_view> arguments;
        const char* error;
    };
    // After --frames, an argument such as --headless counts as a missing value, while -3 is taken
    // as the value and refused as a number. 99999999999999999999 is more than 2^64 - 1, so it must
    // be refused and not wrapped. --fast=1 is reported by the part before the equals sign. Some
    // rows pair options that are valid alone but clash together.
    const Case cases[] = {
        {{"--fast"}, "unknown option --fast"},
        {{"--fast=1"}, "unknown option --fast"},
        {{"-x"}, "unknown option -x"},
        {{"Level1"}, "unexpected argument Level1"},
        {{"--frames"}, "--frames needs a value (N)"},
        {{"--frames", "--headless"}, "--frames needs a value (N)"},
        {{"--frames", "ten"}, "--frames needs a whole number of frames, 1 or more: ten"},
        {{"--frames", "0"}, "--frames needs a whole number of frames, 1 or more: 0"},
        {{"--frames", "-3"}, "--frames needs a whole number of frames, 1 or more: -3"},
        {{"--frames", "12x"}, "--frames needs a whole number of frames, 1 or more: 12x"},
        {{"--frames", "99999999999999999999"}, "--frames needs a whole number of frames, 1 or more: 99999999999999999999"},
        {{"--seed", "+4"}, "--seed needs a whole number, 0 or more: +4"},
        {{"--seed", "1.5"}, "--seed needs a whole number, 0 or more: 1.5"},
        {{"--scene="}, "--scene needs a value"},
        {{"--data-dir", ""}, "--data-dir needs a value"},
        {{"--audio="}, "--audio needs a value"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--ads", "always"}, "--ads needs fill, nofill, fail or instant: always"},
        {{"--ads", "Fill"}, "--ads needs fill, nofill, fail or instant: Fill"},
        {{"--ads"}, "--ads needs a value (fill|nofill|fail|instant)"},
        {{"--headless", "--screenshot", "a.png"}, "--screenshot needs rendering and cannot be used with --headless"},
        {{"--autoplay", "--input", "taps.txt"}, "--autoplay and --input both play the pointer; give one"},
        {{"--autoplay=yes"}, "--autoplay takes no value"},
        {{"--frames-per-draw", "0"}, "--frames-per-draw needs a whole number of frames, 1 or more: 0"},
        {{"--frames-per-draw"}, "--frames-per-draw needs a value (N)"},
        {{"--contact-sheet", "s.png", "--frames", "9", "--frames-per-draw", "3"},
         "--contact-sheet and --frames-per-draw both choose the frames drawn; give one"},
    };
    for (const Case& c : cases) {
        const CommandLineResult r = Parse(c.arguments);
        EXPECT_EQ(r.status, Status::UsageError) << c.error;
        EXPECT_EQ(r.error, c.error);
    }
    EXPECT_EQ(kUsageExitCode, 2);
}

TEST(CommandLine, UsageListsEveryFlag) {
    const std::string usage = UsageText();
    for (const char* flag : {"--headless", "--frames N", "--data-dir DIR", "--content DIR", "--seed N",
                             "--scene NAME|PATH", "--input FILE", "--dev", "--screenshot FILE", "--ads fill|nofill|fail|instant",
                             "--autoplay", "--autoplay-wrong", "--audio DRIVER",
                             "--help"}) {
        // A plain substring search: the order and layout of the help may change, but each flag
        // listed here must keep this spelling, with its value name.
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
    }
}

}  // namespace
