/*
 * Turns the text of an input script into timed events and plays them into an Input as game time
 * passes. Loading reads the file and hands its text to the parser, which works line by line: cut
 * the comment, split into fields, read the time, then let ParseEvent fill in the rest according to
 * the event word. The first bad line ends the parse with an error and an empty event list.
 * Playback keeps a cursor into the list that moves forward only, so an event is fed once and in
 * file order.
 */
#include "platform/input/ScriptedInput.h"

#include <cmath>
#include <optional>

#include "platform/engine/Time.h"
#include "platform/files/FileRead.h"
#include "platform/input/Input.h"
#include "platform/text/DecimalNumber.h"

namespace Engine {

namespace {

// Drops '\r' as well as blanks because the parser cuts lines at '\n' only: without it, the last
// field of a line ending in "\r\n" would keep the '\r' and fail to match.
std::string_view Trim(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// The results are views into the text behind `s` and last no longer than it does. A run of blanks
// counts as one separator, so "0.5   down  0.50 0.80" gives four fields.
std::vector<std::string_view> Fields(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
        // Blanks at the end leave `i` equal to `start`; the test keeps that from adding an empty
        // field.
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

bool ParseNumber(std::string_view text, double& out) {
    return Engine::ParseDecimal(text, out);
}

// Folds the case of ASCII letters only, so the result does not depend on the locale. Lengths are
// compared first, which keeps b[i] in range.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Names of the keys after A..Z, in Key order from Num0.
constexpr std::string_view kKeyNames[] = {
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "Space", "Enter", "Escape", "Tab", "Backspace", "Backquote",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "Up", "Down", "Left", "Right",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};
// KeyFromName adds a table index to Key::Num0, so the table must have one name for each key from
// there to Key::Count. This catches a missing or extra name, but not two names in the wrong order.
static_assert(static_cast<int>(Key::Num0) + std::size(kKeyNames) == static_cast<std::size_t>(Key::Count));

// Matches exactly, in lower case, unlike key names; `out` is left alone when the name is unknown.
bool ButtonFromName(std::string_view name, MouseButton& out) {
    if (name == "left") out = MouseButton::Left;
    else if (name == "right") out = MouseButton::Right;
    else if (name == "middle") out = MouseButton::Middle;
    else return false;
    return true;
}

/// Fills the event's fields after SECONDS from `fields` (fields[0] is the time); the problem, or empty.
std::string ParseEvent(const std::vector<std::string_view>& fields, ScriptedInputEvent& event) {
    // Needs at least two fields, which ParseInputScript checks before the call.
    const std::string_view kind = fields[1];
    const auto word = [](std::string_view w) { return "\"" + std::string(w) + "\""; };
    if (kind == "down" || kind == "move" || kind == "up") {
        if (fields.size() != 4) return "expected SECONDS down|move|up X Y";
        event.action = kind == "down" ? ScriptedAction::Down : kind == "move" ? ScriptedAction::Move : ScriptedAction::Up;
        double x = 0.0, y = 0.0;
        if (!ParseNumber(fields[2], x) || x < 0.0 || x > 1.0) return "bad X " + word(fields[2]) + " (a fraction of the screen in [0, 1])";
        if (!ParseNumber(fields[3], y) || y < 0.0 || y > 1.0) return "bad Y " + word(fields[3]) + " (a fraction of the screen in [0, 1])";
        event.x = static_cast<float>(x);
        event.y = static_cast<float>(y);
        return {};
    }
    if (kind == "key" || kind == "button") {
        // The count is tested first, so fields[2] is not read on a line that is too short.
        if (fields.size() != 4 || (fields[2] != "down" && fields[2] != "up")) {
            return kind == "key" ? "expected SECONDS key down|up KEY" : "expected SECONDS button down|up left|right|middle";
        }
        const bool down = fields[2] == "down";
        if (kind == "key") {
            // Set before the key name is checked, so a failure leaves the event half filled; the
            // caller drops it along with the rest of the script.
            event.action = down ? ScriptedAction::KeyDown : ScriptedAction::KeyUp;
            if (!KeyFromName(fields[3], event.key)) return "unknown key " + word(fields[3]) + " (A..Z, 0..9, Space, Escape, F1.., see --help)";
        } else {
            event.action = down ? ScriptedAction::ButtonDown : ScriptedAction::ButtonUp;
            if (!ButtonFromName(fields[3], event.button)) return "unknown button " + word(fields[3]) + " (expected left, right or middle)";
        }
        return {};
    }
    if (kind == "look") {
        if (fields.size() != 4) return "expected SECONDS look DX DY";
        double dx = 0.0, dy = 0.0;
        // Motion has no range check, and negative values are normal: "look 12 -4" stores x = 12
        // and y = -4.
        if (!ParseNumber(fields[2], dx)) return "bad DX " + word(fields[2]) + " (pixels)";
        if (!ParseNumber(fields[3], dy)) return "bad DY " + word(fields[3]) + " (pixels)";
        event.action = ScriptedAction::Look;
        event.x = static_cast<float>(dx);
        event.y = static_cast<float>(dy);
        return {};
    }
    return "unknown event " + word(kind) + " (expected down, move, up, key, button or look)";
}

}  // namespace

bool KeyFromName(std::string_view name, Key& out) {
    // Letters are computed, not looked up, which relies on Key::A to Key::Z being consecutive: "w"
    // becomes 'W', 22 places after 'A', and so Key::A + 22.
    if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
        const char upper = name[0] >= 'a' ? static_cast<char>(name[0] - 'a' + 'A') : name[0];
        out = static_cast<Key>(static_cast<int>(Key::A) + (upper - 'A'));
        return true;
    }
    // Single digits come here too. "7" is found at index 7 and gives Num0 + 7; "F1" is at index
    // 26, after ten digits, twelve named and modifier keys and four arrows.
    for (std::size_t i = 0; i < std::size(kKeyNames); ++i) {
        if (SameName(name, kKeyNames[i])) {
            out = static_cast<Key>(static_cast<std::size_t>(Key::Num0) + i);
            return true;
        }
    }
    return false;
}

InputScript ParseInputScript(std::string_view text, std::string_view name) {
    InputScript script;
    int lineNumber = 0;
    std::size_t pos = 0;
    // With `<=`, text that is empty or ends in '\n' yields one last empty line, which is skipped
    // as blank. The loop ends because `pos` becomes text.size() + 1 after the final line.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        // Counted before blank lines are skipped, so the number matches the line an editor shows.
        ++lineNumber;
        // Without a '#', find gives npos and substr keeps the whole line.
        const std::string_view line = Trim(raw.substr(0, raw.find('#')));
        if (line.empty()) continue;

        // Clears the events already parsed, so a failed script never carries a partial list. The
        // message quotes the raw line, its comment included.
        const auto fail = [&](const std::string& problem) {
            script.events.clear();
            script.error = std::string(name) + " line " + std::to_string(lineNumber) + ": " + problem + ": " +
                           std::string(Trim(raw));
            return script;
        };
        const std::vector<std::string_view> fields = Fields(line);
        if (fields.size() < 2) return fail("expected SECONDS and an event");
        ScriptedInputEvent event;
        event.line = lineNumber;
        // Only the sign is checked here; times may go backwards from line to line, and Poll copes
        // with that.
        if (!ParseNumber(fields[0], event.seconds) || event.seconds < 0.0) {
            return fail("bad time \"" + std::string(fields[0]) + "\" (seconds, 0 or more)");
        }
        if (std::string problem = ParseEvent(fields, event); !problem.empty()) return fail(problem);
        script.events.push_back(event);
    }
    return script;
}

InputScript LoadInputScript(const std::filesystem::path& file) {
    std::string error;
    const std::optional<std::string> text = ReadRegularFile(file, error);
    if (!text) {
        InputScript script;
        script.error = "cannot read input script " + error;
        return script;
    }
    // The events hold numbers and codes, no views, so the text may go once parsing returns. Errors
    // show the file name without its directories.
    return ParseInputScript(*text, file.filename().string());
}

// Stops at the first event that is not due, even if a later one is. With events at 1.0 and then
// 0.5, nothing happens at time 0.5 and both are applied at 1.0. The tolerance lets an event
// through when the clock is a rounding error short of its time.
void ScriptedInput::Poll(double gameTime, Input& input) {
    while (next_ < events_.size() && events_[next_].seconds <= gameTime + Time::kTolerance) {
        const ScriptedInputEvent& event = events_[next_++];
        // Flips y from top-left to bottom-left: on a 1280 by 720 screen, 0.5 0.8 becomes (640,
        // 144). Only the three pointer actions use this value; for Look, x and y are already
        // pixels.
        const Vector2 pixels(event.x * static_cast<float>(input.ScreenWidth()),
                             (1.0f - event.y) * static_cast<float>(input.ScreenHeight()));
        switch (event.action) {
            case ScriptedAction::Down: input.FeedPointerDown(pixels); break;
            case ScriptedAction::Move: input.FeedPointerMove(pixels); break;
            case ScriptedAction::Up: input.FeedPointerUp(pixels); break;
            case ScriptedAction::KeyDown: input.FeedKeyDown(event.key); break;
            case ScriptedAction::KeyUp: input.FeedKeyUp(event.key); break;
            case ScriptedAction::ButtonDown:
                input.FeedMouseButtonDown(event.button);
                // Button events carry no position, so the left button presses the pointer at the
                // place the Input reports.
                if (event.button == MouseButton::Left) input.FeedPointerDown(input.PointerPosition());
                break;
            case ScriptedAction::ButtonUp:
                input.FeedMouseButtonUp(event.button);
                if (event.button == MouseButton::Left) input.FeedPointerUp(input.PointerPosition());
                break;
            case ScriptedAction::Look: input.FeedLook({event.x, event.y}); break;
        }
    }
}

}  // namespace Engine
