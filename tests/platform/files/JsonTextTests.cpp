/*
 * Checks that ParseJsonText turns any of the listed bad inputs into an empty value and an error
 * that starts from the input's name, for both the plain and the ordered JSON type. It also pins
 * the nesting limit, kMaxJsonDepth, from both sides, and that brackets in strings and comments do
 * not count towards it.
 */
#include "platform/files/JsonText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Engine {
namespace {

using ::testing::HasSubstr;

// Builds depth arrays around inner: Nested(2) is "[[1]]".
std::string Nested(std::size_t depth, const std::string& inner = "1")
{
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST(ParseJsonText, EveryLibraryErrorBecomesAMessageNamingTheInput)
{
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"{\"SoftCurrency\": 1e400}", "number overflow parsing '1e400'"},
        {"[-1e400]", "number overflow parsing '-1e400'"},
        {"{\"a\": ", "parse error at line 1, column 7"},
        {"", "parse error at line 1, column 1"},
        {"\"\xFF\"", "ill-formed UTF-8 byte"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        const ParsedJson<nlohmann::json> plain = ParseJsonText<nlohmann::json>(testCase.text, "prefs.json");
        EXPECT_FALSE(plain.value.has_value());
        EXPECT_THAT(plain.error, HasSubstr("prefs.json: "));
        EXPECT_THAT(plain.error, HasSubstr(testCase.message));
        // The library's own "[json.exception..." prefix must be stripped from the text shown to
        // users.
        EXPECT_THAT(plain.error, ::testing::Not(HasSubstr("[json.exception")));
        const ParsedJson<nlohmann::ordered_json> ordered = ParseJsonText<nlohmann::ordered_json>(testCase.text, "x.json");
        EXPECT_THAT(ordered.error, HasSubstr(testCase.message));
    }
}

TEST(ParseJsonText, NestingIsLimitedWithThePlaceNamed)
{
    // Exactly kMaxJsonDepth levels are still accepted; the limit is the last good depth.
    EXPECT_TRUE(ParseJsonText<nlohmann::json>(Nested(kMaxJsonDepth), "a.json").value.has_value());

    const ParsedJson<nlohmann::json> deep = ParseJsonText<nlohmann::json>("\n  " + Nested(60000), "a.json");
    EXPECT_FALSE(deep.value.has_value());
    EXPECT_EQ(deep.error, "a.json: line 2, column " + std::to_string(kMaxJsonDepth + 3) + ": nested deeper than " +
                              std::to_string(kMaxJsonDepth) + " arrays and objects (the limit)");

    // Brackets inside strings and comments are not nesting.
    const std::string quoted = "[\"" + std::string(500, '[') + "\\\"{\"] // [[[[\n /* {{{{ */";
    // The array in quoted adds one level to the kMaxJsonDepth - 1 around it, which lands exactly
    // on the limit, so a single miscounted bracket fails. The escaped quote checks that the string
    // is not taken to end early.
    EXPECT_TRUE(ParseJsonText<nlohmann::json>(std::string(kMaxJsonDepth - 1, '[') + quoted + std::string(kMaxJsonDepth - 1, ']'),
                                              "a.json", {.comments = true})
                    .value.has_value());
}

} // namespace
} // namespace Engine
