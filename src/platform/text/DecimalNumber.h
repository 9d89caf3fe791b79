#pragma once
// Decimal text to floating point, the same on every build: the browser's C++ library has no
// floating-point std::from_chars, and parsing by hand gives one grammar and one rounding everywhere.
#include <string_view>

namespace Engine {

/// Reads all of `text` as a decimal number: an optional '-', digits with at most one '.' (at least
/// one digit in all), then an optional exponent ('e' or 'E', an optional sign, digits). No blanks,
/// no '+' in front, no hexadecimal, no "inf" or "nan". The value is the nearest one (ties to even).
/// False, with `out` untouched, when the text is not such a number or its value does not fit (too
/// large, or so small that it would round to zero).
[[nodiscard]] bool ParseDecimal(std::string_view text, double& out);
[[nodiscard]] bool ParseDecimal(std::string_view text, float& out);

}  // namespace Engine
