/*
 * Checks the two steps of building mipmaps on the CPU: HalveImage, which averages 2x2 blocks per
 * channel, and MipLevelCount, which says how many levels a chain has.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/Mipmaps.h"

using namespace Engine;

namespace {

struct HalveCase {
    const char* what;
    int width, height, channels;
    std::vector<std::uint8_t> pixels, expected;
};

TEST(Mipmaps, HalvingAveragesEachTwoByTwoBlockRounded) {
    const HalveCase cases[] = {
        {"2x2 one channel, mean 2.5 rounds up", 2, 2, 1, {1, 2, 3, 4}, {3}},
        {"2x2 one channel, mean 2.25 rounds down", 2, 2, 1, {0, 2, 3, 4}, {2}},
        {"4x2 two blocks side by side", 4, 2, 1, {0, 0, 255, 255, 0, 0, 255, 255}, {0, 255}},
        {"2x2 RGBA keeps the channels apart", 2, 2, 4, {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255}, {255, 0, 0, 128}},
        {"3x3: the odd last row and column are dropped", 3, 3, 1, {4, 8, 99, 4, 8, 99, 99, 99, 99}, {6}},
        {"1x4: a side of 1 stays 1", 1, 4, 1, {10, 20, 30, 50}, {15, 40}},
        {"4x1: a side of 1 stays 1", 4, 1, 1, {10, 20, 30, 50}, {15, 40}},
        {"1x1 stays itself", 1, 1, 4, {1, 2, 3, 4}, {1, 2, 3, 4}},
    };
    // In the RGBA case alpha is 0, 0, 255, 255, so its mean of 127.5 has to come out as 128. Where
    // one side is 1 the average runs over pairs: 10 and 20 give 15, 30 and 50 give 40.
    for (const HalveCase& c : cases) {
        std::vector<std::uint8_t> out = {7, 7, 7, 7, 7, 7, 7, 7, 7};  // resized, old bytes gone
        HalveImage(c.pixels.data(), c.width, c.height, c.channels, out);
        EXPECT_EQ(out, c.expected) << c.what;
    }
}

TEST(Mipmaps, TheChainGoesDownToOnePixel) {
    EXPECT_EQ(MipLevelCount(1, 1), 1);
    EXPECT_EQ(MipLevelCount(2, 1), 2);
    // The longer side decides: 2048 is 2 to the 11th, so 11 halvings plus the full size make 12
    // levels.
    EXPECT_EQ(MipLevelCount(2048, 1024), 12);
    EXPECT_EQ(MipLevelCount(192, 64), 8);  // 192 96 48 24 12 6 3 1
    EXPECT_EQ(MipLevelCount(3, 5), 3);     // 5 2 1
}

}  // namespace
