#pragma once
// JSON text appended to a kept string, for writers that must not allocate once the string has its
// size (the event log, the preference store): values as nlohmann's parser reads them back.
#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

/// `text` quoted, with the escapes JSON requires (quote, backslash, control characters); the
/// other bytes as they stand.
void AppendJsonString(std::string& out, std::string_view text);
/// A whole number.
void AppendJsonNumber(std::string& out, std::int64_t value);
/// The shortest text that reads back as `value`, always with a fraction or an exponent (so that
/// -0.0 stays a float); NaN and the infinities, which JSON cannot hold, as null.
void AppendJsonNumber(std::string& out, double value);

}  // namespace Engine
