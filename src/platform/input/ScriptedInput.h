#pragma once
// Input from a script, for tests and bots: one pointer event per line,
//
//     # SECONDS  down|move|up  X  Y
//     0.5   down  0.50 0.80
//     0.6   move  0.70 0.80
//     0.8   up    0.70 0.80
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

#include "platform/input/InputSource.h"

namespace Engine {

enum class PointerAction { Down, Move, Up };

struct ScriptedPointerEvent {
    double seconds = 0.0;
    PointerAction action = PointerAction::Down;
    /// Fractions of the screen, 0 0 top left.
    float x = 0.0f;
    float y = 0.0f;
    /// Line of the script it came from (from 1).
    int line = 0;
};

/// A parsed script, or the error that stopped the parse.
struct InputScript {
    std::vector<ScriptedPointerEvent> events;
    /// "taps.txt line 3: unknown action "tap" (expected down, move or up): 0.5 tap 0.5 0.5"; empty when Ok().
    std::string error;
    bool Ok() const { return error.empty(); }
};

/// Parses script text; `name` names it in the error (a file name).
InputScript ParseInputScript(std::string_view text, std::string_view name);
/// Reads and parses a script file.
InputScript LoadInputScript(const std::filesystem::path& file);

class ScriptedInput final : public InputSource {
public:
    explicit ScriptedInput(std::vector<ScriptedPointerEvent> events) : events_(std::move(events)) {}

    void Poll(double gameTime, Input& input) override;

    /// Every event has been applied.
    bool Finished() const { return next_ == events_.size(); }
    /// Number of events applied so far.
    std::size_t Applied() const { return next_; }

private:
    std::vector<ScriptedPointerEvent> events_;
    std::size_t next_ = 0;
};

}  // namespace Engine
