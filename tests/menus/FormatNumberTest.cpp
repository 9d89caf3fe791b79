// Number labels: "{0}" in a label format becomes the number; a format too long for the kept buffer
// is cut there with an error naming it, instead of overrunning it.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "menus/Screen.h"
#include "platform/engine/Log.h"

namespace {

struct Case {
    const char* format;
    long long value;
    const char* text;
};

const Case kCases[] = {
    {"<sprite=0>{0}", 12, "<sprite=0>12"},
    {"LVL. {0}", 1, "LVL. 1"},
    {"{0}", -3, "-3"},
    {"<sprite=0><sprite name=money>{0}", 3LL * 2147483647LL, "<sprite=0><sprite name=money>6442450941"},
    {"{0} coins", 0, "0 coins"},
    {"no number", 5, "no number"},
};

TEST(FormatNumber, PutsTheNumberInPlaceOfTheMark) {
    for (const Case& c : kCases) EXPECT_EQ(std::string_view(Pellwick::FormatNumber(c.format, c.value)), c.text) << c.format;
}

TEST(FormatNumber, AFormatLongerThanTheBufferIsCutWithAnErrorNamingIt) {
    const std::string format = std::string(Pellwick::FormattedNumber::Capacity - 2, 'x') + "{0}";
    Engine::Log::Capture log;
    const Pellwick::FormattedNumber text = Pellwick::FormatNumber(format, 1234);
    EXPECT_EQ(std::string_view(text), std::string(Pellwick::FormattedNumber::Capacity - 2, 'x') + "12");
    EXPECT_EQ(log.Count("is longer than 96 characters"), 1u);
    EXPECT_TRUE(log.Contains(format));
}

}  // namespace
