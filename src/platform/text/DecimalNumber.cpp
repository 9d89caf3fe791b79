#include "platform/text/DecimalNumber.h"

#include <array>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <type_traits>

namespace Engine {

namespace {

struct Decimal {
    std::uint64_t digits = 0;  ///< the first significant digits, as many as fit
    int exponent = 0;          ///< power of ten that `digits` is scaled by
    bool exact = true;         ///< no significant digit was dropped
    bool negative = false;
    bool zero = true;          ///< every digit is 0
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

/// Checks the grammar and gathers the leading digits; false when `text` is not a decimal number.
bool Scan(std::string_view text, Decimal& d) {
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        d.negative = true;
        ++i;
    }
    int digitCount = 0;
    bool point = false;
    constexpr std::uint64_t kMaxBeforeDigit = (UINT64_MAX - 9) / 10;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') {
            if (point) return false;
            point = true;
            continue;
        }
        if (!IsDigit(c)) break;
        ++digitCount;
        const int digit = c - '0';
        if (digit != 0) d.zero = false;
        if (d.digits <= kMaxBeforeDigit) {
            d.digits = d.digits * 10 + static_cast<std::uint64_t>(digit);
            if (point) --d.exponent;
        } else {
            if (digit != 0) d.exact = false;
            if (!point) ++d.exponent;
        }
    }
    if (digitCount == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
        if (i == text.size()) return false;
        int exponent = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i) {
            if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
        }
        d.exponent += negativeExponent ? -exponent : exponent;
    }
    return i == text.size();
}

/// Powers of ten that a double holds exactly.
constexpr std::array<double, 23> kExactPowers = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                                 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

/// The text as the C library reads it in the "C" locale: correctly rounded by glibc and by the
/// browser's musl alike. Only called on text that Scan() accepted.
template <typename T>
T ReadWithCLibrary(std::string_view text) {
    std::array<char, 64> small{};
    std::string large;
    const char* z = nullptr;
    if (text.size() < small.size()) {
        text.copy(small.data(), text.size());
        z = small.data();
    } else {
        large.assign(text);
        z = large.c_str();
    }
    // The decimal point of the current locale: the text always uses '.'.
    const char* point = std::localeconv()->decimal_point;
    std::string localised;
    if (point && std::string_view(point) != ".") {
        localised = z;
        for (char& c : localised) {
            if (c == '.') c = *point;
        }
        z = localised.c_str();
    }
    if constexpr (std::is_same_v<T, float>) {
        return std::strtof(z, nullptr);
    } else {
        return std::strtod(z, nullptr);
    }
}

template <typename T>
bool Parse(std::string_view text, T& out) {
    Decimal d;
    if (!Scan(text, d)) return false;
    constexpr int kMaxExactPower = std::is_same_v<T, float> ? 10 : 22;
    constexpr std::uint64_t kMaxExactDigits = std::uint64_t{1} << std::numeric_limits<T>::digits;
    T value = 0;
    if (d.zero) {
        value = 0;
    } else if (d.exact && d.digits <= kMaxExactDigits && d.exponent >= -kMaxExactPower && d.exponent <= kMaxExactPower) {
        // The digits and the power of ten are both exact, so one rounding step gives the nearest value.
        const T digits = static_cast<T>(d.digits);
        const T power = static_cast<T>(kExactPowers[static_cast<std::size_t>(d.exponent < 0 ? -d.exponent : d.exponent)]);
        value = d.exponent < 0 ? digits / power : digits * power;
    } else {
        value = ReadWithCLibrary<T>(text.substr(d.negative ? 1 : 0));
        if (!std::isfinite(value) || value == 0) return false;  // too large, or rounds to zero
    }
    out = d.negative ? -value : value;
    return true;
}

}  // namespace

bool ParseDecimal(std::string_view text, double& out) { return Parse(text, out); }
bool ParseDecimal(std::string_view text, float& out) { return Parse(text, out); }

}  // namespace Engine
