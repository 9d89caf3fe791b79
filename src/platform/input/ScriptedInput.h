#pragma once
// Input from a script, for tests and bots: one event per line,
//
//     # SECONDS  EVENT
//     0.5   down  0.50 0.80          the pointer (a finger or the left button) goes down at X Y
//     0.6   move  0.70 0.80          ... moves to X Y
//     0.8   up    0.70 0.80          ... goes up at X Y
//     1.0   key down W               a key goes down (or up): A..Z, 0..9, Space, Enter, Escape, Tab,
//                                    Backspace, Backquote, LeftShift, RightShift, LeftControl,
//                                    RightControl, LeftAlt, RightAlt, Up, Down, Left, Right, F1..F12
//     1.2   button down right        a mouse button: left, right or middle; left also presses the
//                                    pointer where it is
//     1.3   look 12 -4               relative mouse motion for the look axes, pixels (x right, y up)
//
// SECONDS is game time since start-up; X and Y are fractions of the screen in [0, 1] with 0 0 the
// top left (the Input converts them to its bottom-left pixels). `#` starts a comment; blank lines
// are fine. Each event is applied in the first frame whose game time has reached its SECONDS, in
// file order (a line with an earlier time than the one before it goes with that one). A down and
// an up in the same frame still make a press and a release.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputCodes.h"
#include "platform/input/InputSource.h"

namespace Engine {

enum class ScriptedAction { Down, Move, Up, KeyDown, KeyUp, ButtonDown, ButtonUp, Look };

struct ScriptedInputEvent {
    double seconds = 0.0;
    ScriptedAction action = ScriptedAction::Down;
    /// Down, Move, Up: fractions of the screen, 0 0 top left. Look: pixels moved (y up).
    float x = 0.0f;
    float y = 0.0f;
    /// Line of the script it came from (from 1).
    int line = 0;
    /// KeyDown, KeyUp.
    Key key = Key::Space;
    /// ButtonDown, ButtonUp.
    MouseButton button = MouseButton::Left;
};

/// A parsed script, or the error that stopped the parse.
struct InputScript {
    std::vector<ScriptedInputEvent> events;
    /// "taps.txt line 3: unknown event "tap" (expected down, move, up, key, button or look): 0.5 tap 0.5 0.5";
    /// empty when Ok().
    std::string error;
    bool Ok() const { return error.empty(); }
};

/// The key of a script name ("W", "Space", "F1"; case does not matter); false for an unknown name.
bool KeyFromName(std::string_view name, Key& out);

/// Parses script text; `name` names it in the error (a file name).
InputScript ParseInputScript(std::string_view text, std::string_view name);
/// Reads and parses a script file.
InputScript LoadInputScript(const std::filesystem::path& file);

class ScriptedInput final : public InputSource {
public:
    explicit ScriptedInput(std::vector<ScriptedInputEvent> events) : events_(std::move(events)) {}

    void Poll(double gameTime, Input& input) override;

    /// Every event has been applied.
    bool Finished() const { return next_ == events_.size(); }
    /// Number of events applied so far.
    std::size_t Applied() const { return next_; }

private:
    std::vector<ScriptedInputEvent> events_;
    std::size_t next_ = 0;
};

}  // namespace Engine
