#pragma once
// The outcome of reading content: a value, or one message that names the file, the place in it and
// what is wrong. Loading never throws and never crashes on bad content.
#include <cassert>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Engine {

/// The error side of a Result: `return Failure{"content/game.json: /StaticData/StartSpeed: ..."};`.
struct Failure {
    std::string message;
};

/// `text` with control characters written as escapes ("\n", "\u001b"), so that a name taken from
/// a file can never split a message into lines or drive a terminal.
inline std::string OneLine(std::string text) {
    constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}  // NOLINT: implicit by design
    Result(Failure failure) : error_(OneLine(std::move(failure.message))) {}  // NOLINT

    bool Ok() const { return value_.has_value(); }
    explicit operator bool() const { return Ok(); }
    /// The value; only when Ok().
    T& Value() {
        assert(Ok());
        return *value_;
    }
    const T& Value() const {
        assert(Ok());
        return *value_;
    }
    /// The message; empty when Ok().
    const std::string& Error() const { return error_; }

private:
    std::optional<T> value_;
    std::string error_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : error_(OneLine(std::move(failure.message))), failed_(true) {}  // NOLINT

    bool Ok() const { return !failed_; }
    explicit operator bool() const { return Ok(); }
    const std::string& Error() const { return error_; }

private:
    std::string error_;
    bool failed_ = false;
};

/// A name as content messages show it: in double quotes.
inline std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace Engine
