#pragma once
// The pellwick command line. Every flag is one row of a table (CommandLine.cpp) that names it, its
// value and its help line, and applies it; the usage text is printed from the same table.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Pellwick {

/// Who moves the pointer besides the window: nobody, or the bot aiming to win or to lose.
enum class AutoplayMode { Off, Best, Wrong };

struct AppOptions {
    /// --headless: no window; frames use the fixed frame time.
    bool headless = false;
    /// --fixed-step: the fixed frame time with a window on screen too (offscreen and headless runs
    /// always have it).
    bool fixedStep = false;
    /// --frames-per-draw N: one frame in N is drawn (in the browser N run in each animation frame).
    std::uint64_t framesPerDraw = 1;
    /// --frames N: stop after N frames (1 or more) and exit 0; none: run until the window closes.
    std::optional<std::uint64_t> frames;
    /// --data-dir DIR: where preferences, the log and analytics go; empty: the user's data directory.
    std::filesystem::path dataDir;
    /// --content DIR: the content directory; empty: the project's content/.
    std::filesystem::path contentDir;
    /// --seed N: the random seed; none: one from the clock (logged, so a run can be repeated).
    std::optional<std::uint64_t> seed;
    /// --scene NAME|PATH: the first scene instead of the boot scene.
    std::string scene;
    /// --input FILE: an input script (pointer, keys, mouse buttons, look) played instead of live input.
    std::filesystem::path inputScript;
    /// --contact-sheet FILE: every sheetEvery-th frame is drawn and shrunk into one PNG.
    std::filesystem::path contactSheet;
    /// --sheet-every N.
    std::uint64_t sheetEvery = 150;
    /// --autoplay / --autoplay-wrong: a bot plays through the pointer.
    AutoplayMode autoplay = AutoplayMode::Off;
    /// --dev: a development build's run (debug panel, developer-only objects) in any build.
    bool development = false;
    /// --screenshot FILE: a PNG of the rendered frame (needs rendering).
    std::filesystem::path screenshot;
    /// --ads fill|nofill|fail|instant: what the stand-in ad network answers; empty: services.json's.
    std::string ads;
    /// --audio DRIVER: SDL's audio driver ("dummy": silent); empty: SDL's choice.
    std::string audioDriver;
};

/// The exit code for a command line that cannot be run (unknown flag, bad value).
inline constexpr int kUsageExitCode = 2;

struct CommandLineResult {
    enum class Status {
        Run,         ///< options are complete and valid
        Help,        ///< --help: print the usage and exit 0
        UsageError,  ///< print `error` and the usage, exit kUsageExitCode
    };
    Status status = Status::Run;
    AppOptions options;
    /// What is wrong, for UsageError: "unknown option --fast".
    std::string error;
};

/// Parses the arguments after the program name. Flags take their value as the next argument or
/// after '=' (`--frames 120`, `--frames=120`); a flag given twice keeps the last value.
CommandLineResult ParseCommandLine(const std::vector<std::string_view>& arguments);
CommandLineResult ParseCommandLine(int argc, const char* const* argv);

/// The usage text, one line per flag.
std::string UsageText(std::string_view program = "pellwick");

}  // namespace Pellwick
