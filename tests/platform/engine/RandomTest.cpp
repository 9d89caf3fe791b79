/*
 * Checks the random number generator for repeatable sequences, range limits and even spread. Most
 * tests use a RandomGenerator of their own with a fixed seed, so their draws are the same on every
 * run; the last one goes through the static Random functions, whose generator is shared.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/engine/Random.h"

using namespace Engine;

namespace {

TEST(Random, TheSameSeedDrawsTheSameNumbers) {
    RandomGenerator a(42), b(42), c(43);
    std::vector<int> fromA, fromB, fromC;
    for (int i = 0; i < 64; ++i) {
        fromA.push_back(a.Range(0, 1000));
        fromB.push_back(b.Range(0, 1000));
        fromC.push_back(c.Range(0, 1000));
    }
    EXPECT_EQ(fromA, fromB);
    EXPECT_NE(fromA, fromC);
    // Seeding again restarts the sequence, so the next draw equals the very first one.
    a.Seed(42);
    EXPECT_EQ(a.Range(0, 1000), fromA.front());
    EXPECT_EQ(a.CurrentSeed(), 42u);
}

TEST(Random, WholeNumbersCoverMinToMaxExcludedEvenly) {
    RandomGenerator random(7);
    struct Case {
        int min, max;
    };
    for (const Case c : {Case{0, 10}, Case{-5, 5}, Case{3, 4}}) {
        // Ten slots fit the widest span tested, and subtracting min maps -5 to slot 0.
        std::array<int, 10> counts{};
        const int draws = 50000;
        const int span = c.max - c.min;
        for (int i = 0; i < draws; ++i) {
            const int v = random.Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            ++counts[static_cast<std::size_t>(v - c.min)];
        }
        for (int k = 0; k < span; ++k) {
            // A span of 10 expects 5000 hits per value, give or take 500. The span of 1 expects
            // all 50000 draws to be 3.
            EXPECT_NEAR(counts[static_cast<std::size_t>(k)], draws / span, draws / span / 10) << c.min << " " << c.max << " " << k;
        }
    }
}

TEST(Random, AnEmptyOrReversedRangeGivesItsMinimum) {
    RandomGenerator random(1);
    EXPECT_EQ(random.Range(5, 5), 5);
    EXPECT_EQ(random.Range(5, 2), 5);
}

// The distance between these limits is 2^32 - 1, which does not fit in an int, so a plain max -
// min would overflow.
TEST(Random, TheWidestWholeRangeStaysInside) {
    RandomGenerator random(3);
    bool negative = false, positive = false;
    for (int i = 0; i < 1000; ++i) {
        const int v = random.Range(INT32_MIN, INT32_MAX);
        ASSERT_LT(v, INT32_MAX);
        negative = negative || v < 0;
        positive = positive || v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(Random, FloatsStayInTheirRanges) {
    RandomGenerator random(9);
    float lowest = 1, highest = 0;
    for (int i = 0; i < 100000; ++i) {
        const float unit = random.Value();
        ASSERT_GE(unit, 0.0f);
        ASSERT_LT(unit, 1.0f);
        const float v = random.Range(-2.0f, 3.0f);
        ASSERT_GE(v, -2.0f);
        // Unlike Value and the whole-number Range, the float Range may return its upper limit.
        ASSERT_LE(v, 3.0f);
        // Reversed float limits still span the interval between them, while reversed whole limits
        // give the first argument.
        const float reversed = random.Range(1.0f, -1.0f);
        ASSERT_GE(reversed, -1.0f);
        ASSERT_LE(reversed, 1.0f);
        lowest = std::min(lowest, unit);
        highest = std::max(highest, unit);
    }
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
    EXPECT_EQ(random.Range(2.5f, 2.5f), 2.5f);
}

TEST(Random, TheGameGeneratorIsSeededThroughRandom) {
    Random::Seed(11);
    const int first = Random::Range(0, 1 << 30);
    const float second = Random::Value();
    Random::Seed(11);
    // The calls must be repeated in the same order, since each draw advances the one shared
    // sequence.
    EXPECT_EQ(Random::Range(0, 1 << 30), first);
    EXPECT_EQ(Random::Value(), second);
    EXPECT_EQ(Random::CurrentSeed(), 11u);
}

}  // namespace
