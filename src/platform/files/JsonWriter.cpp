/*
 * Appends JSON strings and numbers to the end of a caller's string, formatting numbers in small
 * stack buffers so that only the output string can allocate.
 */
#include "platform/files/JsonWriter.h"

#include <charconv>
#include <cmath>

namespace Engine {

void AppendJsonString(std::string& out, std::string_view text) {
    constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += "\\u00";
                    out += hex[(c >> 4) & 0xF];
                    out += hex[c & 0xF];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

void AppendJsonNumber(std::string& out, std::int64_t value) {
    // The longest value, the minimum, takes 20 characters.
    char text[24];
    out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

void AppendJsonNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char text[32];
    const std::string_view number(text, static_cast<std::size_t>(std::to_chars(text, text + sizeof text, value).ptr - text));
    out += number;
    // 5.0 prints as "5" and gets ".0"; 1e+20 already has an exponent.
    if (number.find_first_of(".e") == std::string_view::npos) out += ".0";
}

}  // namespace Engine
