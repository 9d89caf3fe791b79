#include "platform/input/ScriptedInput.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "platform/engine/Time.h"
#include "platform/files/FileRead.h"
#include "platform/input/Input.h"

namespace Engine {

namespace {

std::string_view Trim(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> Fields(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

bool ParseNumber(std::string_view text, double& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

}  // namespace

InputScript ParseInputScript(std::string_view text, std::string_view name) {
    InputScript script;
    int lineNumber = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        const std::string_view line = Trim(raw.substr(0, raw.find('#')));
        if (line.empty()) continue;

        const auto fail = [&](const std::string& problem) {
            script.events.clear();
            script.error = std::string(name) + " line " + std::to_string(lineNumber) + ": " + problem + ": " +
                           std::string(Trim(raw));
            return script;
        };
        const std::vector<std::string_view> fields = Fields(line);
        if (fields.size() != 4) return fail("expected SECONDS down|move|up X Y");
        ScriptedPointerEvent event;
        event.line = lineNumber;
        if (!ParseNumber(fields[0], event.seconds) || event.seconds < 0.0) {
            return fail("bad time \"" + std::string(fields[0]) + "\" (seconds, 0 or more)");
        }
        if (fields[1] == "down") {
            event.action = PointerAction::Down;
        } else if (fields[1] == "move") {
            event.action = PointerAction::Move;
        } else if (fields[1] == "up") {
            event.action = PointerAction::Up;
        } else {
            return fail("unknown action \"" + std::string(fields[1]) + "\" (expected down, move or up)");
        }
        double x = 0.0, y = 0.0;
        if (!ParseNumber(fields[2], x) || x < 0.0 || x > 1.0) {
            return fail("bad X \"" + std::string(fields[2]) + "\" (a fraction of the screen in [0, 1])");
        }
        if (!ParseNumber(fields[3], y) || y < 0.0 || y > 1.0) {
            return fail("bad Y \"" + std::string(fields[3]) + "\" (a fraction of the screen in [0, 1])");
        }
        event.x = static_cast<float>(x);
        event.y = static_cast<float>(y);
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
    return ParseInputScript(*text, file.filename().string());
}

void ScriptedInput::Poll(double gameTime, Input& input) {
    while (next_ < events_.size() && events_[next_].seconds <= gameTime + Time::kTolerance) {
        const ScriptedPointerEvent& event = events_[next_++];
        const Vector2 pixels(event.x * static_cast<float>(input.ScreenWidth()),
                             (1.0f - event.y) * static_cast<float>(input.ScreenHeight()));
        switch (event.action) {
            case PointerAction::Down: input.FeedPointerDown(pixels); break;
            case PointerAction::Move: input.FeedPointerMove(pixels); break;
            case PointerAction::Up: input.FeedPointerUp(pixels); break;
        }
    }
}

}  // namespace Engine
