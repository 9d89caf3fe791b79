/*
 * Feeds small 2D outlines to the triangulator and checks the flat index list it returns, three
 * indices into the input points for each triangle. Simple outlines are compared with an exact
 * list, because the order of the triangles is part of what is pinned down. Concave and dense
 * outlines are checked by area instead: the signed areas of the triangles must add up to the area
 * of the outline, with counter-clockwise positive in both helpers. Apart from the three-point
 * case, outlines have to run counter-clockwise to give triangles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "splitting/core/Triangulator.h"

using namespace Orvan::Splitting;

namespace {
// Adds half the cross product of two sides per triangle, in double to keep rounding small. (0,0),
// (1,0), (0,1) gives +0.5 and the reverse turn -0.5, so a flipped triangle lowers the sum. An
// empty list gives 0.
double SignedArea(const std::vector<Vector2>& p, const std::vector<int32_t>& tris) {
    double a = 0;
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const Vector2 u = p[static_cast<size_t>(tris[i])], v = p[static_cast<size_t>(tris[i + 1])], w = p[static_cast<size_t>(tris[i + 2])];
        a += 0.5 * ((double(v.x) - u.x) * (double(w.y) - u.y) - (double(v.y) - u.y) * (double(w.x) - u.x));
    }
    return a;
}
// Shoelace sum over the edges, with the modulo joining the last point to the first. The
// counter-clockwise unit square adds 0, 0.5, 0.5 and 0, which makes 1.
double PolygonArea(const std::vector<Vector2>& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vector2 u = p[i], v = p[(i + 1) % p.size()];
        a += 0.5 * (double(u.x) * v.y - double(v.x) * u.y);
    }
    return a;
}
}  // namespace

TEST(Triangulator, ThreePointsGiveOneTriangleWhateverTheirTurn) {
    EXPECT_EQ(Triangulator::TriangulatePolygon({{0, 0}, {1, 0}, {0, 1}}), (std::vector<int32_t>{0, 1, 2}));
    // These points turn clockwise, yet the indices come back in input order: a single triangle is
    // neither refused nor turned round.
    EXPECT_EQ(Triangulator::TriangulatePolygon({{0, 0}, {0, 1}, {1, 0}}), (std::vector<int32_t>{0, 1, 2}));
}

TEST(Triangulator, SquareGivesTheTwoTrianglesInThatOrder) {
    // The square is split along the diagonal from 0 to 2, and both triangles turn left.
    EXPECT_EQ(Triangulator::TriangulatePolygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), (std::vector<int32_t>{3, 0, 2, 1, 2, 0}));
}

TEST(Triangulator, ClockwiseConvexPolygonGivesNothing) {
    EXPECT_TRUE(Triangulator::TriangulatePolygon({{0, 0}, {0, 1}, {1, 1}, {1, 0}}).empty());
    std::vector<Vector2> circle;
    // The negative angle makes the twelve points, about 30 degrees apart, run clockwise.
    for (int i = 0; i < 12; ++i) circle.push_back({std::cos(-i * 0.5236f), std::sin(-i * 0.5236f)});
    EXPECT_TRUE(Triangulator::TriangulatePolygon(circle).empty());
}

TEST(Triangulator, FewerThanThreePointsGiveNothing) {
    EXPECT_TRUE(Triangulator::TriangulatePolygon({}).empty());
    EXPECT_TRUE(Triangulator::TriangulatePolygon({{1, 1}}).empty());
    EXPECT_TRUE(Triangulator::TriangulatePolygon({{1, 1}, {2, 2}}).empty());
}

TEST(Triangulator, PointOnTheEdgeOfAnEarDoesNotBlockIt) {
    // Only the strict inside counts: a point on an edge or a corner is outside.
    EXPECT_FALSE(Triangulator::PointInTriangle({0.5f, 0}, {0, 0}, {1, 0}, {0, 1}));
    EXPECT_FALSE(Triangulator::PointInTriangle({0, 0}, {0, 0}, {1, 0}, {0, 1}));
    EXPECT_TRUE(Triangulator::PointInTriangle({0.2f, 0.2f}, {0, 0}, {1, 0}, {0, 1}));
    // The same triangle listed clockwise gives the same answer, so the test does not depend on the
    // turn.
    EXPECT_TRUE(Triangulator::PointInTriangle({0.2f, 0.2f}, {0, 0}, {0, 1}, {1, 0}));
    // An arrow whose reflex tip lies on the edge of the ears beside it.
    const std::vector<Vector2> dart{{0, 0}, {2, 0}, {1, 0.5f}, {2, 1}, {0, 1}};
    const auto tris = Triangulator::TriangulatePolygon(dart);
    // Five points need three triangles, so nine indices. The area is the 2 by 1 rectangle less the
    // notch of 0.5, which is 1.5.
    EXPECT_EQ(tris.size(), 9u);
    EXPECT_NEAR(SignedArea(dart, tris), PolygonArea(dart), 1e-6);
}

TEST(Triangulator, ConcavePolygonsAreCoveredCounterClockwise) {
    // Star, comb and an L: every triangle turns left and the triangles cover the polygon.
    std::vector<Vector2> star;
    for (int i = 0; i < 14; ++i) {
        // Odd points sit at radius 0.4 and even ones at 1, which gives seven spikes with a reflex
        // corner between each pair.
        const float r = i % 2 ? 0.4f : 1.0f, a = i * 6.2831853f / 14;
        star.push_back({r * std::cos(a), r * std::sin(a)});
    }
    const std::vector<Vector2> comb{{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
    const std::vector<Vector2> ell{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    for (const auto& poly : {star, comb, ell}) {
        const auto tris = Triangulator::TriangulatePolygon(poly);
        // A simple polygon of n points takes n - 2 triangles: 12 for the star, 10 for the comb and
        // 4 for the L.
        ASSERT_EQ(tris.size(), 3 * (poly.size() - 2));
        // Each triangle is tested alone because in the sum below a clockwise one could be hidden
        // by too much area elsewhere.
        for (size_t i = 0; i < tris.size(); i += 3) EXPECT_GT(SignedArea(poly, {tris[i], tris[i + 1], tris[i + 2]}), 0.0);
        EXPECT_NEAR(SignedArea(poly, tris), PolygonArea(poly), 1e-5);
    }
}

TEST(Triangulator, ScratchIsReusableAcrossCalls) {
    TriangulatorScratch scratch;
    std::vector<int32_t> out;
    Triangulator::TriangulatePolygon(std::vector<Vector2>{{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {0, 3}}.data(), 8, out, scratch);
    EXPECT_EQ(out.size(), 18u);
    const std::vector<Vector2> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The smaller outline comes second on purpose: anything left in the scratch or in the output
    // from the eight-point run would change this exact list.
    Triangulator::TriangulatePolygon(square.data(), 4, out, scratch);
    EXPECT_EQ(out, (std::vector<int32_t>{3, 0, 2, 1, 2, 0}));
}

TEST(Triangulator, CollinearRunsStayOnTheBoundary) {
    // A section of a box: a convex outline whose sides carry many almost collinear points.
    // Every point must be used, or the cap would have T-junctions against the cut surface.
    std::vector<Vector2> outline;
    const Vector2 corners[4] = {{0, 0}, {3, 0.7f}, {2.2f, 3}, {-0.4f, 2.1f}};
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 6; ++k) {
            const Vector2 a = corners[c], b = corners[(c + 1) % 4];
            // k / 6 runs from 0 to 5/6, so each side leaves out its end corner, which the next
            // side adds. That gives 24 points with no duplicate.
            outline.push_back(a + (b - a) * (k / 6.0f));
        }
    const auto tris = Triangulator::TriangulatePolygon(outline);
    std::vector<int> used(outline.size(), 0);
    for (int32_t i : tris) used[static_cast<size_t>(i)] = 1;
    // The area check cannot replace this one, since leaving out a point on a nearly straight side
    // hardly changes the area.
    for (size_t i = 0; i < outline.size(); ++i) EXPECT_TRUE(used[i]) << i;
    EXPECT_NEAR(SignedArea(outline, tris), PolygonArea(outline), 1e-4);
}
