// Decimal text to floating point: the grammar, the rounding at the hard cases, and (where the
// C++ library has it) agreement with std::from_chars over many values.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "platform/text/DecimalNumber.h"

namespace {

template <typename T>
std::uint64_t Bits(T v) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof v);
    return bits;
}

struct DoubleCase {
    const char* text;
    double value;  // the compiler rounds the literal to nearest
};

TEST(DecimalNumber, DoublesAreTheNearestValue) {
    // The expected column is itself a nearest-double literal, so a hard case only has to be
    // written twice. For example 9007199254740993 is 2^53 + 1, midway between 2^53 and 2^53 + 2,
    // and must read as 9007199254740992.
    const DoubleCase cases[] = {
        {"0", 0.0},
        {"1", 1.0},
        {"-2.5", -2.5},
        {"0.1", 0.1},
        {".5", 0.5},
        {"7.", 7.0},
        {"1e3", 1e3},
        {"1E-3", 1e-3},
        {"2.5e+2", 250.0},
        {"0.30000000000000004", 0.30000000000000004},
        {"3.141592653589793238462643383279", 3.141592653589793238462643383279},
        {"123456789012345678901234567890", 123456789012345678901234567890.0},
        {"9007199254740993", 9007199254740993.0},  // halfway between two doubles: to even
        {"1.7976931348623157e308", 1.7976931348623157e308},
        {"2.2250738585072014e-308", 2.2250738585072014e-308},
        {"4.9406564584124654e-324", 4.9406564584124654e-324},  // the smallest subnormal
        {"0.000000000000000000000000000000000000000000001", 1e-45},
        {"1000000000000000000000000", 1e24},
        {"00000000000000000000000000000000012.5", 12.5},
    };
    for (const DoubleCase& c : cases) {
        // No case expects -1, so a parse that reported success without writing its output would
        // fail the comparison below.
        double out = -1;
        ASSERT_TRUE(Engine::ParseDecimal(c.text, out)) << c.text;
        EXPECT_EQ(Bits(out), Bits(c.value)) << c.text << " read as " << out;
    }
}

// 0.0 == -0.0 holds, so an ordinary comparison could not see a lost sign; signbit can.
TEST(DecimalNumber, NegativeZeroKeepsItsSign) {
    double out = 1;
    ASSERT_TRUE(Engine::ParseDecimal("-0.0", out));
    EXPECT_TRUE(std::signbit(out));
}

// Reading a float through a double would round twice. 1.00000017881393432617187499 lies just under
// the midpoint 1.000000178813934326171875; as a double it becomes exactly that midpoint, and the
// tie then goes up to about 1.00000024. Rounding the text directly gives about 1.00000012.
TEST(DecimalNumber, FloatsAreRoundedOnceFromTheText) {
    struct FloatCase {
        const char* text;
        float value;
    };
    const FloatCase cases[] = {
        {"0.1", 0.1f},
        {"-0.45", -0.45f},
        {"16777217", 16777217.0f},  // halfway between two floats: to even
        {"3.4028234e38", 3.4028234e38f},
        {"1.00000017881393432617187499", 1.00000017881393432617187499f},  // just under a halfway point
        {"1.4e-45", 1.4e-45f},
        {"12.345678", 12.345678f},
    };
    for (const FloatCase& c : cases) {
        float out = -1;
        ASSERT_TRUE(Engine::ParseDecimal(c.text, out)) << c.text;
        EXPECT_EQ(Bits(out), Bits(c.value)) << c.text << " read as " << out;
    }
}

TEST(DecimalNumber, RejectsWhatIsNotAPlainDecimalAndLeavesTheOutputAlone) {
    const char* bad[] = {"",    "-",   ".",    "+1",   " 1",   "1 ",   "1,5", "0x10", "inf", "-inf", "nan",
                         "1e",  "1e+", "1e-",  "1.2.3", "--1", "1e5x", "e5",  "1..", "١",   "1e999", "1e-999"};
    for (const char* text : bad) {
        // 42 marks both outputs, to show that a refusal writes nothing. Values out of range, such
        // as 1e999 and 1e-999, are refused in the same way as bad grammar rather than becoming
        // infinity or zero.
        double d = 42;
        float f = 42;
        EXPECT_FALSE(Engine::ParseDecimal(text, d)) << '"' << text << '"';
        EXPECT_FALSE(Engine::ParseDecimal(text, f)) << '"' << text << '"';
        EXPECT_EQ(d, 42);
        EXPECT_EQ(f, 42);
    }
    // Both of these texts fit a double, so the limits depend on the output type. The smallest
    // float subnormal is about 1.4e-45, and 1e-46 is below half of it.
    float f = 42;
    EXPECT_FALSE(Engine::ParseDecimal("1e39", f)) << "too large for a float";
    EXPECT_FALSE(Engine::ParseDecimal("1e-46", f)) << "rounds to zero as a float";
}

TEST(DecimalNumber, ReadsOnlyTheGivenCharacters) {
    const std::string text = "1.25e2junk";
    double out = 0;
    // The view ends after "1.25e2" but no terminator follows it in memory, so the parser has to
    // stop at the view's length and not look for a zero byte.
    ASSERT_TRUE(Engine::ParseDecimal(std::string_view(text).substr(0, 6), out));
    EXPECT_EQ(out, 125.0);
}

// Seventeen significant digits are enough to identify any double, so printing and parsing must
// give back the same bits. Random bit patterns spread the values over the whole exponent range,
// and the fixed seed makes a failure repeatable.
TEST(DecimalNumber, ReadsBackEveryShortestPrintedDouble) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        double v = 0;
        const std::uint64_t bits = random();
        std::memcpy(&v, &bits, sizeof v);
        // Infinities and NaNs print as words, which the grammar refuses.
        if (!std::isfinite(v) || v == 0) continue;
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", v);
        double out = 0;
        ASSERT_TRUE(Engine::ParseDecimal(text, out)) << text;
        ASSERT_EQ(Bits(out), Bits(v)) << text;
    }
}

#ifdef __cpp_lib_to_chars  // the browser's C++ library has no floating-point from_chars
TEST(DecimalNumber, AgreesWithFromCharsOnShortDecimals) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> digits(0, 9), length(1, 12), exponent(-40, 40);
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        const int n = length(random);
        for (int k = 0; k < n; ++k) text += static_cast<char>('0' + digits(random));
        // The remainder keeps the point at an index below the length, so it may come first, as in
        // ".7", but never after the last digit.
        text.insert(static_cast<std::size_t>(digits(random)) % text.size(), ".");
        text += "e" + std::to_string(exponent(random));
        float expected = 0, out = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), expected);
        const bool parsed = Engine::ParseDecimal(text, out);
        // The exponents go past both ends of the float range. Where from_chars reports an error it
        // leaves no value to compare, so only the refusal is checked.
        if (error != std::errc()) {
            EXPECT_FALSE(parsed) << text;
            continue;
        }
        ASSERT_TRUE(parsed) << text;
        ASSERT_EQ(Bits(out), Bits(expected)) << text;
    }
}
#endif

}  // namespace
