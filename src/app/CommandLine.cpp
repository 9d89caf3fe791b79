/*
 * Turns the program's arguments into AppOptions, driven by one constexpr table. The parse loop
 * looks up each argument's row, works out its value, then lets the row's function check the text
 * and store it. Rules that span two flags are tested after the loop, when the options are
 * complete. Problems come back as a status with a message, and the first one ends the parse. The
 * usage text walks the same table, so a new row shows up in both the parser and the help.
 */
#include "app/CommandLine.h"

#include <charconv>

namespace Pellwick {

namespace {

using Apply = bool (*)(AppOptions& options, std::string_view value, std::string& error);

// `value` does two jobs: it is the placeholder printed in the help, and its being empty is what
// tells the parser that the flag takes no value. A null `apply` marks the help row, which the
// parser handles itself.
struct Flag {
    std::string_view name;
    std::string_view value;  ///< empty for a switch
    std::string_view help;
    Apply apply;
};

// Succeeds only when the digits reach the end of the text and fit 64 bits: "12x" stops early and
// 18446744073709551616 is out of range. `out` may already hold 12 when "12x" fails, so callers
// parse into a local and copy it on success.
bool ParseWhole(std::string_view text, std::uint64_t& out) {
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;  // no sign, no blank
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

/// A count of frames, 1 or more, for `flag`.
bool FrameCount(std::string_view flag, std::string_view text, std::uint64_t& out, std::string& error) {
    // Zero parses as a number but is refused here: ContactSheet::Render takes a remainder by its
    // interval, which has to be nonzero.
    if (ParseWhole(text, out) && out > 0) return true;
    error = std::string(flag) + " needs a whole number of frames, 1 or more: " + std::string(text);
    return false;
}

// The parser reports a value that is absent; this catches one that is present but empty, as in
// `--scene=` or a quoted empty argument.
bool NotEmpty(std::string_view flag, std::string_view value, std::string& error) {
    if (!value.empty()) return true;
    error = std::string(flag) + " needs a value";
    return false;
}

// Rows print in this order in the help. The lambdas capture nothing, so they convert to plain
// function pointers and cannot see their own row; that is why each repeats its flag name for the
// error message, and a renamed flag must change in both places.
constexpr Flag kFlags[] = {
    {"--headless", "", "run without a window (fixed 1/60 s frames)",
     [](AppOptions& o, std::string_view, std::string&) {
         o.headless = true;
         return true;
     }},
    {"--fixed-step", "", "advance every frame by 1/60 s, so that a run repeats frame by frame (headless and offscreen runs always do)",
     [](AppOptions& o, std::string_view, std::string&) {
         o.fixedStep = true;
         return true;
     }},
    {"--frames-per-draw", "N",
     "draw one frame in N, for quick replays (in the browser: N frames each animation frame); --screenshot keeps the last frame drawn",
     [](AppOptions& o, std::string_view v, std::string& error) {
         std::uint64_t n = 0;
         if (!FrameCount("--frames-per-draw", v, n, error)) return false;
         o.framesPerDraw = n;
         return true;
     }},
    {"--frames", "N", "stop after N frames and exit 0",
     [](AppOptions& o, std::string_view v, std::string& error) {
         std::uint64_t n = 0;
         if (!FrameCount("--frames", v, n, error)) return false;
         o.frames = n;
         return true;
     }},
    {"--data-dir", "DIR", "keep preferences, the log, analytics and the start-up cache in DIR (default $XDG_DATA_HOME/pellwick; one instance at a time)",
     [](AppOptions& o, std::string_view v, std::string& error) {
         if (!NotEmpty("--data-dir", v, error)) return false;
         o.dataDir = std::filesystem::path(v);
         return true;
     }},
    {"--content", "DIR", "read the game's content from DIR (default: the project's content/)",
     [](AppOptions& o, std::string_view v, std::string& error) {
         if (!NotEmpty("--content", v, error)) return false;
         o.contentDir = std::filesystem::path(v);
         return true;
     }},
    {"--seed", "N", "seed the random numbers with N (a whole number)",
     [](AppOptions& o, std::string_view v, std::string& error) {
         std::uint64_t n = 0;
         // Calls ParseWhole directly because 0 is a valid seed. The optional keeps a given 0 apart
         // from no seed, which would take one from the clock.
         if (!ParseWhole(v, n)) {
             error = "--seed needs a whole number, 0 or more: " + std::string(v);
             return false;
         }
         o.seed = n;
         return true;
     }},
    {"--scene", "NAME|PATH", "open this scene first instead of the boot scene",
     [](AppOptions& o, std::string_view v, std::string& error) {
         if (!NotEmpty("--scene", v, error)) return false;
         o.scene = std::string(v);
         return true;
     }},
    {"--audio", "DRIVER", "play sound through SDL's audio driver DRIVER (dummy: silent, disk: to a file)",
     [](AppOptions& o, std::string_view v, std::string& error) {
         if (!NotEmpty("--audio", v, error)) return false;
         o.audioDriver = std::string(v);
         return true;
     }},
    {"--input", "FILE",
     "play the input script FILE instead of live input; lines SECONDS EVENT:\n"
     "                          down|move|up X Y (pointer, fractions of the screen, 0 0 top left),\n"
     "                          key down|up KEY (A..Z, 0..9, Space, Enter, Escape, Tab, Backspace,\n"
     "                          Backquote, LeftShift, RightShift, LeftControl, RightControl, LeftAlt,\n"
     "                          RightAlt, Up, Down, Left, Right, F1..F12),\n"
     "                          button down|up left|right|middle, look DX DY (mouse motion, pixels, y up)",
     [](AppOptions& o, std::string_view v, std::string& error) {
         if (!NotEmpty("--input", v, error)) return false;
         o.inputScript = std::filesystem::path(v);
         return true;
     }},
    {"--dev", "", "run as a development build: the debug panel (F1, or the menu's DEV button) and developer-only objects",
     [](AppOptions& o, std::string_view, std::string&) {
         o.development = true;
         return true;
     }},
    {"--screenshot", "FILE", "save the rendered frame as a PNG (needs rendering)",
     [](AppOptions& o, std::string_view v, std::string& error) {
         if (!NotEmpty("--screenshot", v, error)) return false;
         o.screenshot = std::filesystem::path(v);
         return true;
     }},
    {"--ads", "fill|nofill|fail|instant",
     "what the stand-in ad network answers (default: services.json; instant ends ads at once, for bots)",
     [](AppOptions& o, std::string_view v, std::string& error) {
         // The match is exact and case-sensitive, and an empty value fails it too, so NotEmpty is
         // not needed. StartApp parses the stored word again with ParseAdOutcome.
         if (v != "fill" && v != "nofill" && v != "fail" && v != "instant") {
             error = "--ads needs fill, nofill, fail or instant: " + std::string(v);
             return false;
         }
         o.ads = std::string(v);
         return true;
     }},
    {"--autoplay", "", "let a bot play with the pointer: it steers for brains and right panels, around saws",
     [](AppOptions& o, std::string_view, std::string&) {
         // Shares its field with --autoplay-wrong, so when both are given the later one decides.
         o.autoplay = AutoplayMode::Best;
         return true;
     }},
    {"--autoplay-wrong", "", "let a bot play that takes every wrong choice (it loses)",
     [](AppOptions& o, std::string_view, std::string&) {
         o.autoplay = AutoplayMode::Wrong;
         return true;
     }},
    {"--contact-sheet", "FILE", "draw only every Nth frame (--sheet-every) and save them side by side as one PNG",
     [](AppOptions& o, std::string_view v, std::string& error) {
         if (!NotEmpty("--contact-sheet", v, error)) return false;
         o.contactSheet = std::filesystem::path(v);
         return true;
     }},
    {"--sheet-every", "N", "frames between two cells of the contact sheet (default 150)",
     [](AppOptions& o, std::string_view v, std::string& error) {
         std::uint64_t n = 0;
         if (!FrameCount("--sheet-every", v, n, error)) return false;
         o.sheetEvery = n;
         return true;
     }},
    {"--help", "", "print this help and exit", nullptr},
};

// Names must match in full, so `--frame` does not find `--frames`. The pointer refers to the
// static table and stays valid; nullptr means there is no such flag.
const Flag* FindFlag(std::string_view name) {
    for (const Flag& flag : kFlags) {
        if (flag.name == name) return &flag;
    }
    return nullptr;
}

// Starts from a fresh result, so options read before the error are dropped and the caller gets
// defaults with the message.
CommandLineResult Rejected(std::string error) {
    CommandLineResult result;
    result.status = CommandLineResult::Status::UsageError;
    result.error = std::move(error);
    return result;
}

}  // namespace

// Reads left to right and stops at the first error or help request: `--help --bogus` gives help,
// `--bogus --help` gives an error. The rows copy the text they store, so the views need to live
// only as long as the call.
CommandLineResult ParseCommandLine(const std::vector<std::string_view>& arguments) {
    CommandLineResult result;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        std::string_view name = argument;
        std::optional<std::string_view> inlineValue;
        // Splits at the first '=' only, so `--data-dir=a=b` yields the value "a=b". The optional
        // tells `--scene=`, an empty value, from `--scene`, where the value is still to be found.
        if (const auto equals = argument.find('='); argument.starts_with("--") && equals != std::string_view::npos) {
            name = argument.substr(0, equals);
            inlineValue = argument.substr(equals + 1);
        }
        if (name == "-h") name = "--help";
        const Flag* flag = FindFlag(name);
        if (!flag) {
            return Rejected(argument.starts_with("-") ? "unknown option " + std::string(name)
                                                      : "unexpected argument " + std::string(argument));
        }
        // Must come before the call through `apply`, which is null for this row. Returning here
        // also skips the value and combination checks, so `--help=x` still gives help.
        if (!flag->apply) {  // --help
            result.status = CommandLineResult::Status::Help;
            return result;
        }
        std::string_view value;
        // A switch refuses even `--dev=`, since the optional then holds an empty view.
        if (flag->value.empty()) {
            if (inlineValue) return Rejected(std::string(name) + " takes no value");
        } else if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < arguments.size() && !arguments[i + 1].starts_with("--")) {
            // The increment consumes the value so the loop does not read it as a flag. Only a
            // leading "--" marks the next argument as a flag: `--seed -5` passes -5 on to the
            // seed's own check, while a value that starts with "--" has to be written after '='.
            value = arguments[++i];
        } else {
            return Rejected(std::string(name) + " needs a value (" + std::string(flag->value) + ")");
        }
        std::string error;
        if (!flag->apply(result.options, value, error)) return Rejected(error);
    }
    // Checked after the loop so that the order of the two flags makes no difference.
    if (result.options.autoplay != AutoplayMode::Off && !result.options.inputScript.empty()) {
        return Rejected("--autoplay and --input both play the pointer; give one");
    }
    if (result.options.headless && !result.options.contactSheet.empty()) {
        return Rejected("--contact-sheet needs rendering and cannot be used with --headless");
    }
    // AppSession::Start installs one render hook, the sheet or the thinned drawing, never both. An
    // explicit `--frames-per-draw 1` equals the default and passes.
    if (!result.options.contactSheet.empty() && result.options.framesPerDraw > 1) {
        return Rejected("--contact-sheet and --frames-per-draw both choose the frames drawn; give one");
    }
    // FrameCount has refused 0, so a limit that is present is at least 1.
    if (!result.options.contactSheet.empty() && !result.options.frames) {
        return Rejected("--contact-sheet needs --frames: the sheet is written when the run stops");
    }
    if (result.options.headless && !result.options.screenshot.empty()) {
        return Rejected("--screenshot needs rendering and cannot be used with --headless");
    }
    return result;
}

// Skips argv[0], the program name; the views point into argv itself.
CommandLineResult ParseCommandLine(int argc, const char* const* argv) {
    std::vector<std::string_view> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return ParseCommandLine(arguments);
}

std::string UsageText(std::string_view program) {
    std::string text = "usage: " + std::string(program) + " [options]\n";
    for (const Flag& flag : kFlags) {
        std::string left = "  " + std::string(flag.name);
        if (!flag.value.empty()) left += " " + std::string(flag.value);
        // Help text starts at column 26. "  --frames N" is 12 characters and gets 14 spaces; the
        // --ads row is 32 long and gets just two. The continuation lines in the --input help are
        // indented by hand to match, so change them along with this width.
        if (left.size() < 26) left.resize(26, ' ');
        else left += "  ";
        text += left + std::string(flag.help) + "\n";
    }
    return text;
}

}  // namespace Pellwick
