#pragma once
// JSON text into a value without letting the library's exceptions out: a syntax error, a number
// no double can hold (1e400) or nesting deeper than kMaxJsonDepth all come back as one message.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Engine {

/// Deepest nesting of arrays and objects any JSON input may have. Readers of the parsed value walk
/// it recursively; this bounds their stack use and keeps message paths short.
inline constexpr std::size_t kMaxJsonDepth = 128;

struct JsonTextOptions {
    /// Accept // and /* */ comments (content files).
    bool comments = false;
};

/// The parsed value, or nothing with `error`: "<label>: <what is wrong>".
template <class J>
struct ParsedJson {
    std::optional<J> value;
    std::string error;
};

/// Parses `text`; `label` (a file name) starts the message.
template <class J>
ParsedJson<J> ParseJsonText(std::string_view text, std::string_view label, JsonTextOptions options = {});

/// Reads the regular file `path` (see ReadRegularFile) and parses it; messages name the path.
template <class J>
ParsedJson<J> ReadJsonFile(const std::filesystem::path& path, JsonTextOptions options = {});

extern template ParsedJson<nlohmann::json> ParseJsonText(std::string_view, std::string_view, JsonTextOptions);
extern template ParsedJson<nlohmann::ordered_json> ParseJsonText(std::string_view, std::string_view, JsonTextOptions);
extern template ParsedJson<nlohmann::json> ReadJsonFile(const std::filesystem::path&, JsonTextOptions);
extern template ParsedJson<nlohmann::ordered_json> ReadJsonFile(const std::filesystem::path&, JsonTextOptions);

}  // namespace Engine
