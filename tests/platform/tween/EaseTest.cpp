/*
 * Checks easing functions, keyed curves and colour gradients at inputs whose results can be worked
 * out by hand. Everything is evaluated directly from a time value, with no tween or manager
 * involved, so a failure here points at the maths rather than at the stepping.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween/Ease.h"

using namespace Engine;

TEST(Ease, EveryEaseStartsAtZeroAndEndsAtOne) {
    // The index doubles as the enum value, so the enumerators must count from zero in the order of
    // the name table.
    for (std::size_t i = 0; i < std::size(EnumNames<Ease>::names); ++i) {
        const auto ease = static_cast<Ease>(i);
        EXPECT_FLOAT_EQ(Evaluate(ease, 0.0f), 0.0f) << EnumNames<Ease>::names[i];
        EXPECT_NEAR(Evaluate(ease, 1.0f), 1.0f, 1e-6f) << EnumNames<Ease>::names[i];
        EXPECT_TRUE(std::isfinite(Evaluate(ease, 0.37f))) << EnumNames<Ease>::names[i];
    }
}

TEST(Ease, KnownMidpoints) {
    struct Case {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.25f, 0.25f}, {Ease::InQuad, 0.5f, 0.25f},   {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InCubic, 0.5f, 0.125f}, {Ease::OutBounce, 1.0f / 2.75f, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << static_cast<int>(c.ease);
    }
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f);  // overshoots
}

TEST(AnimationCurve, HermiteSegmentsAndClampedEnds) {
    AnimationCurve linear = AnimationCurve::Linear();
    EXPECT_NEAR(linear.Evaluate(0.3f), 0.3f, 1e-6f);
    AnimationCurve smooth = AnimationCurve::EaseInOut();
    EXPECT_NEAR(smooth.Evaluate(0.5f), 0.5f, 1e-6f);
    // At 0.25 this is 0.1875 - 0.03125 = 0.15625.
    EXPECT_NEAR(smooth.Evaluate(0.25f), 0.15625f, 1e-6f);  // 3t^2 - 2t^3
    EXPECT_FLOAT_EQ(smooth.Evaluate(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(smooth.Evaluate(2.0f), 1.0f);
    // A curve without keys gives zero; one with a single key holds that key's value at other times
    // too.
    EXPECT_FLOAT_EQ(AnimationCurve{}.Evaluate(0.5f), 0.0f);
    AnimationCurve single{{{0.5f, 4.0f, 0, 0}}};
    EXPECT_FLOAT_EQ(single.Evaluate(0.0f), 4.0f);
}

TEST(Gradient, BlendsColourAndAlphaKeysSeparately) {
    Gradient g;
    g.colorKeys = {{{1, 0, 0, 1}, 0.0f}, {{0, 0, 1, 1}, 1.0f}};
    // Alpha reaches zero at 0.5 and stays there, while the colour keys go on blending until 1.
    g.alphaKeys = {{1.0f, 0.0f}, {0.0f, 0.5f}};
    const Color mid = g.Evaluate(0.5f);
    EXPECT_NEAR(mid.r, 0.5f, 1e-6f);
    EXPECT_NEAR(mid.b, 0.5f, 1e-6f);
    EXPECT_NEAR(mid.a, 0.0f, 1e-6f);
    EXPECT_NEAR(g.Evaluate(0.25f).a, 0.5f, 1e-6f);
    EXPECT_NEAR(g.Evaluate(1.0f).a, 0.0f, 1e-6f);
    EXPECT_EQ(Gradient{}.Evaluate(0.3f), (Color{1, 1, 1, 1}));
}
