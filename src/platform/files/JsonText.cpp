/*
 * Parses JSON in two passes: a flat scan first measures how deeply the text nests, and the library
 * parser runs only if that stays within the limit. Failures of either pass, and of reading the
 * file, end up in the error string of the result. The templates are defined here, so they exist
 * just for the JSON types instantiated at the end.
 */
#include "platform/files/JsonText.h"

#include "platform/files/FileRead.h"

namespace Engine {

namespace {

/// Where the nesting first goes past the limit, as "line L, column C"; empty when it never does.
/// Strings and comments are skipped; malformed text is left to the parser to report.
std::string TooDeepAt(std::string_view text, bool comments) {
    std::size_t depth = 0, line = 1, lineStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Also reached after a // comment, whose skip stops just before the newline so that it is
        // counted here.
        if (c == '\n') {
            ++line;
            lineStart = i + 1;
        } else if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                // Steps over the escaped character, so the quote in \" does not end the string.
                if (text[i] == '\\') ++i;
            }
        } else if (comments && c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i + 1 < text.size() && text[i + 1] != '\n') ++i;
        } else if (comments && c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            for (i += 2; i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/'); ++i) {
                if (text[i] == '\n') {
                    ++line;
                    lineStart = i + 1;
                }
            }
            // Moves to the closing slash; the outer loop then steps past it.
            ++i;
        } else if (c == '[' || c == '{') {
            // Depth 128 passes and the 129th open bracket is reported. Columns count bytes from 1.
            if (++depth > kMaxJsonDepth) return "line " + std::to_string(line) + ", column " + std::to_string(i - lineStart + 1);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return {};
}

/// The library's message without its "[json.exception.parse_error.101] " prefix.
std::string WithoutPrefix(std::string message) {
    // rfind at position 0 tests only the start of the message, so other texts stay whole.
    if (const auto end = message.find("] "); message.rfind("[json.exception", 0) == 0 && end != std::string::npos) {
        message.erase(0, end + 2);
    }
    return message;
}

}  // namespace

template <class J>
ParsedJson<J> ParseJsonText(std::string_view text, std::string_view label, JsonTextOptions options) {
    ParsedJson<J> parsed;
    if (const std::string at = TooDeepAt(text, options.comments); !at.empty()) {
        parsed.error = std::string(label) + ": " + at + ": nested deeper than " + std::to_string(kMaxJsonDepth) +
                       " arrays and objects (the limit)";
        return parsed;
    }
    try {
        // The arguments after the text are no callback, exceptions on, and whether to ignore
        // comments.
        parsed.value = J::parse(text, nullptr, true, options.comments);
    } catch (const nlohmann::json::exception& error) {
        // parse_error for bad syntax, out_of_range for numbers beyond a double, and any other kind.
        parsed.error = std::string(label) + ": " + WithoutPrefix(error.what());
    }
    return parsed;
}

template <class J>
ParsedJson<J> ReadJsonFile(const std::filesystem::path& path, JsonTextOptions options) {
    std::string error;
    const std::optional<std::string> text = ReadRegularFile(path, error);
    // The read error already names the path, so no label is added.
    if (!text) return {std::nullopt, error};
    return ParseJsonText<J>(*text, path.generic_string(), options);
}

// These match the extern declarations in the header; another JSON type would compile in a caller
// but fail to link.
template ParsedJson<nlohmann::json> ParseJsonText(std::string_view, std::string_view, JsonTextOptions);
template ParsedJson<nlohmann::ordered_json> ParseJsonText(std::string_view, std::string_view, JsonTextOptions);
template ParsedJson<nlohmann::json> ReadJsonFile(const std::filesystem::path&, JsonTextOptions);
template ParsedJson<nlohmann::ordered_json> ReadJsonFile(const std::filesystem::path&, JsonTextOptions);

}  // namespace Engine
