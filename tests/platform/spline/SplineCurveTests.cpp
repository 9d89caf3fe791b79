/*
 * Checks the curve maths: position, frame, length, travel and projection, all addressed by a
 * percent from 0 to 1 that is proportional to arc length. Expected values come from straight lines
 * worked out by hand, or from the fixtures' polylines and brute-force searches, which measure
 * evaluated positions and not percents. Later tests cover heap use, degenerate points and the edit
 * cycle, in which changes wait for Rebuild before they reach the built curve.
 */
#include "platform/spline/SplineCurve.h"

#include "platform/spline/SplineFixtures.h"
#include "support/AllocationCounter.h"
#include "support/VectorExpect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Engine {
namespace {

using Testing::ExpectNear;
using Testing::HairpinPoints;
using Testing::LongRoutePoints;
using Testing::NearestDistance;
using Testing::PolylineLength;
using Testing::SampledPositions;
using Testing::WindingRoutePoints;

bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A frame is usable when all three axes are unit, square to each other and right-handed as
// right = cross(up, forward).
void ExpectOrthonormalFrame(const SplineSample& s, const std::string& what = "") {
    // ASSERT leaves this helper at once, so a non-finite sample gives one failure here and not a
    // string of failed comparisons. The calling test carries on with its next sample.
    ASSERT_TRUE(IsFinite(s.position) && IsFinite(s.forward) && IsFinite(s.up) && IsFinite(s.right)) << what;
    EXPECT_NEAR(glm::length(s.forward), 1.0f, 1e-5f) << what;
    EXPECT_NEAR(glm::length(s.up), 1.0f, 1e-5f) << what;
    EXPECT_NEAR(glm::length(s.right), 1.0f, 1e-5f) << what;
    EXPECT_NEAR(glm::dot(s.forward, s.up), 0.0f, 1e-5f) << what;
    EXPECT_NEAR(glm::dot(s.forward, s.right), 0.0f, 1e-5f) << what;
    ExpectNear(s.right, glm::cross(s.up, s.forward), 1e-5f, what);
}

TEST(SplineCurve, PassesThroughEveryControlPoint) {
    for (const auto& points : {WindingRoutePoints(), HairpinPoints(), LongRoutePoints()}) {
        const SplineCurve spline(points);
        // Starts below zero so that the first point, at percent 0, passes the strict comparison
        // too. Equal percents for two distinct points would fail.
        double previousPercent = -1.0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const double percent = spline.PointPercent(i);
            EXPECT_GT(percent, previousPercent) << "point " << i;
            previousPercent = percent;
            ExpectNear(spline.EvaluatePosition(percent), points[i], 1e-3f, "point " + std::to_string(i));

            SplineSample nearest;
            // The point lies on the curve, so the distance left after projecting must be nearly
            // nothing. The check is on position, which holds whichever percent is found.
            spline.Project(points[i], nearest);
            EXPECT_LT(glm::length(nearest.position - points[i]), 1e-3f) << "point " << i;
        }
        EXPECT_DOUBLE_EQ(spline.PointPercent(0), 0.0);
        EXPECT_DOUBLE_EQ(spline.PointPercent(points.size() - 1), 1.0);
    }
}

TEST(SplineCurve, EqualPercentStepsCoverEqualArcLength) {
    for (const auto& points : {WindingRoutePoints(), LongRoutePoints()}) {
        const SplineCurve spline(points);
        const double total = spline.CalculateLength();
        // The chords of a polyline are never longer than the curve they cut, so the measured
        // length approaches the total from below. With 20000 steps the gap must stay within a
        // hundred-thousandth of the total.
        EXPECT_NEAR(PolylineLength(spline, 0.0, 1.0, 20000), total, total * 1e-5);

        const int steps = 100;
        for (int i = 0; i < steps; ++i) {
            const double from = static_cast<double>(i) / steps;
            const double to = static_cast<double>(i + 1) / steps;
            // Each hundredth of the percent range must cover a hundredth of the length, to within
            // 0.1%. A curve that gave each segment an equal share of percent would fail, because
            // both routes have segments of different lengths.
            EXPECT_NEAR(PolylineLength(spline, from, to, 64), total / steps, total / steps * 1e-3) << "step " << i;
        }
    }
}

// A set of collinear points, so position, direction and length can be computed from the first and
// last point alone.
struct StraightCase {
    const char* name;
    std::vector<Vector3> points;
};

TEST(SplineCurve, StraightLineGivesExactValues) {
    // The diagonal case has gaps of 1, 8, 1 and 20 per axis. Percent 0.5 must give (16, 17, 18),
    // halfway from 1 to 31 on x, although the middle control point sits at (11, 12, 13) - 1 = (10,
    // 11, 12).
    const std::vector<StraightCase> cases = {
        {"two points along +Z", {{0, 0, 0}, {0, 0, 100}}},
        {"uneven points on a diagonal", {{1, 2, 3}, {2, 3, 4}, {10, 11, 12}, {11, 12, 13}, {31, 32, 33}}},
        {"three points along -X", {{50, 1, 0}, {40, 1, 0}, {-50, 1, 0}}},
    };
    for (const auto& c : cases) {
        const SplineCurve spline(c.points);
        const Vector3 start = c.points.front();
        const Vector3 span = c.points.back() - start;
        const float length = glm::length(span);
        const Vector3 direction = span / length;
        EXPECT_NEAR(spline.CalculateLength(), length, 1e-4) << c.name;
        for (const double percent : {0.0, 0.1, 0.25, 0.5, 0.77, 0.999, 1.0}) {
            SplineSample sample;
            spline.Evaluate(percent, sample);
            const std::string what = std::string(c.name) + " at " + std::to_string(percent);
            ExpectNear(sample.position, start + direction * (length * static_cast<float>(percent)), 1e-4f, what);
            ExpectNear(sample.forward, direction, 1e-5f, what);
            // The sample must hand back the percent it was asked for, with no rounding from the
            // arc length lookup.
            EXPECT_DOUBLE_EQ(sample.percent, percent) << what;
        }
    }
}

// The far end of a line from the origin, and the frame expected at its middle. The three axes
// satisfy right = cross(up, forward): for +X, cross((0, 1, 0), (1, 0, 0)) is (0, 0, -1).
struct FrameCase {
    const char* name;
    Vector3 end;
    Vector3 forward, up, right;
};

TEST(SplineCurve, FrameFollowsYUpZForwardXRight) {
    const std::vector<FrameCase> cases = {
        {"along +Z", {0, 0, 10}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
        {"along +X", {10, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
        {"along -Z", {0, 0, -10}, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0}},
        // Straight up under a world up: the frame pitches, as a +Z route tilted to vertical would.
        {"straight up", {0, 10, 0}, {0, 1, 0}, {0, 0, -1}, {1, 0, 0}},
        {"straight down", {0, -10, 0}, {0, -1, 0}, {0, 0, 1}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        const std::vector<Vector3> points = {{0, 0, 0}, c.end};
        const SplineCurve spline(points);
        const SplineSample sample = spline.Evaluate(0.5);
        ExpectNear(sample.forward, c.forward, 1e-6f, c.name);
        ExpectNear(sample.up, c.up, 1e-6f, c.name);
        ExpectNear(sample.right, c.right, 1e-6f, c.name);
    }
}

TEST(SplineCurve, FrameStaysOrthonormalOnACurvedRoute) {
    const SplineCurve spline(WindingRoutePoints());
    // 201 samples include both ends, where the curve has a neighbour on one side only and a
    // direction is easiest to get wrong.
    for (int i = 0; i <= 200; ++i) {
        const double percent = i / 200.0;
        ExpectOrthonormalFrame(spline.Evaluate(percent), "percent " + std::to_string(percent));
    }
}

TEST(SplineCurve, ForwardIsTheDirectionOfTravel) {
    const SplineCurve spline(WindingRoutePoints());
    const double length = spline.CalculateLength();
    // Leaves out 0 and 1 so that percent - h and percent + h both stay in range. At an end one of
    // them would be clamped and the chord would no longer be centred on the sample.
    for (int i = 1; i < 100; ++i) {
        const double percent = i / 100.0;
        const double h = 0.01 / length;  // 1 cm either side: short enough to be straight, long for floats
        const Vector3 chord = spline.EvaluatePosition(percent + h) - spline.EvaluatePosition(percent - h);
        ExpectNear(spline.Evaluate(percent).forward, glm::normalize(chord), 1e-3f, std::to_string(percent));
    }
}

// The two ups are a quarter turn apart and both square to the direction of travel, so the expected
// frames can be read off without any correction for slope.
TEST(SplineCurve, PerPointUpsBlendAlongTheSpline) {
    const std::vector<Vector3> points = {{0, 0, 0}, {0, 0, 10}};
    const std::vector<Vector3> ups = {{0, 1, 0}, {1, 0, 0}};
    const SplineCurve spline(points, ups);

    ExpectNear(spline.Evaluate(0.0).up, {0, 1, 0}, 1e-6f);
    ExpectNear(spline.Evaluate(0.0).right, {1, 0, 0}, 1e-6f);
    ExpectNear(spline.Evaluate(1.0).up, {1, 0, 0}, 1e-6f);
    ExpectNear(spline.Evaluate(1.0).right, {0, -1, 0}, 1e-6f);
    const float half = std::sqrt(0.5f);
    // The even mix of (0, 1, 0) and (1, 0, 0) has length 0.707, so it must be scaled back to unit
    // length, which gives 0.7071 on both axes.
    ExpectNear(spline.Evaluate(0.5).up, {half, half, 0}, 1e-5f);

    // Ups that do not match the points are ignored rather than read out of bounds.
    const std::vector<Vector3> tooFew = {{1, 0, 0}};
    const SplineCurve mismatched(points, tooFew);
    ExpectNear(mismatched.Evaluate(0.5).up, {0, 1, 0}, 1e-6f);
}

TEST(SplineCurve, WorldUpCanBeChanged) {
    const std::vector<Vector3> points = {{0, 0, 0}, {0, 0, 10}};
    SplineCurve spline(points);
    spline.SetWorldUp({1, 0, 0});
    // The new up is sampled after a rebuild; follow the same order when changing it elsewhere.
    spline.Rebuild();
    ExpectNear(spline.Evaluate(0.3).up, {1, 0, 0}, 1e-6f);
    ExpectNear(spline.Evaluate(0.3).right, {0, -1, 0}, 1e-6f);
}

// One step along a 200-unit line. Both from and expected are percents, while distance is in units
// and may be negative.
struct TravelCase {
    const char* name;
    double from;
    float distance;
    SplineDirection direction;
    double expected;
};

TEST(SplineCurve, TravelMovesByDistanceAndStopsAtTheEnds) {
    const std::vector<Vector3> points = {{0, 0, 0}, {0, 0, 200}};
    const SplineCurve spline(points);
    // 10 units of 200 are 0.05 in percent, so 0.4 becomes 0.45 or 0.35. In the last case 1.7 is
    // first clamped to 1.0 and then moved back by 20 / 200 to 0.9; without that clamp the result
    // would be 1.6 cut down to 1.0.
    const std::vector<TravelCase> cases = {
        {"forward", 0.4, 10.0f, SplineDirection::Forward, 0.45},
        {"backward", 0.4, 10.0f, SplineDirection::Backward, 0.35},
        {"negative distance goes the other way", 0.4, -10.0f, SplineDirection::Forward, 0.35},
        {"past the end", 0.5, 1000.0f, SplineDirection::Forward, 1.0},
        {"past the start", 0.5, 1000.0f, SplineDirection::Backward, 0.0},
        {"0.1 before the end with a step of 0.2", 199.9 / 200.0, 0.2f, SplineDirection::Forward, 1.0},
        {"from the end onwards", 1.0, 5.0f, SplineDirection::Forward, 1.0},
        {"zero distance", 0.3, 0.0f, SplineDirection::Forward, 0.3},
        {"from a percent out of range", 1.7, -20.0f, SplineDirection::Forward, 0.9},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(spline.Travel(c.from, c.distance, c.direction), c.expected, 1e-6) << c.name;
    }
    // The end is reached exactly, so distance = percent x length compares equal to the length.
    const double end = spline.Travel(199.9 / 200.0, 0.2f);
    EXPECT_EQ(end, 1.0);
    EXPECT_GE(static_cast<float>(end * spline.CalculateLength()), static_cast<float>(spline.CalculateLength()));
    // Percent 0.01 is 2 units from the start, so 5 units back overshoots. The result must be
    // exactly 0, which lets callers compare against it.
    EXPECT_EQ(spline.Travel(0.01, 5.0f, SplineDirection::Backward), 0.0);
}

TEST(SplineCurve, TravelledDistanceMatchesTheCurve) {
    const SplineCurve spline(WindingRoutePoints());
    // Even from 0.71 the longest step, 17.5 units, ends short of the route's end. A clamped step
    // would cover less than the distance asked for and would not return to its start.
    for (const double from : {0.0, 0.13, 0.4, 0.71}) {
        for (const float distance : {0.2f, 3.0f, 17.5f}) {
            const double to = spline.Travel(from, distance);
            EXPECT_NEAR(PolylineLength(spline, from, to), distance, distance * 1e-4) << from << " + " << distance;
            EXPECT_NEAR(spline.Travel(to, distance, SplineDirection::Backward), from, 1e-9);
        }
    }

    // Many small frame steps add up like one long one (the route movement's use).
    double percent = 0.0;
    // 250 steps of 0.2 make 50 units. Each step starts from the previous result, so a small bias
    // in Travel would build up here.
    for (int frame = 0; frame < 250; ++frame) percent = spline.Travel(percent, 0.2f);
    EXPECT_NEAR(PolylineLength(spline, 0.0, percent, 4096), 50.0, 1e-3);
}

TEST(SplineCurve, ProjectFindsTheSampleAPointWasOffsetFrom) {
    const SplineCurve spline(LongRoutePoints());
    // The offset is square to the direction of travel, so the sample it started from remains the
    // nearest place on the curve. That lets the test compare percents and not just distances.
    for (int i = 0; i <= 40; ++i) {
        const double percent = i / 40.0;
        const SplineSample onCurve = spline.Evaluate(percent);
        // Sideways and upwards from the curve, well inside the radius of curvature.
        const Vector3 point = onCurve.position + onCurve.right * 0.7f + onCurve.up * 0.3f;
        SplineSample nearest;
        spline.Project(point, nearest);
        EXPECT_NEAR(nearest.percent, percent, 1e-5) << "percent " << percent;
        ExpectNear(nearest.position, onCurve.position, 1e-3f, "percent " + std::to_string(percent));
        ExpectOrthonormalFrame(nearest);
        // The sample and the percent it reports describe the same place.
        ExpectNear(spline.EvaluatePosition(nearest.percent), nearest.position, 1e-3f);
    }
}

TEST(SplineCurve, ProjectIsAsGoodAsABruteForceSearch) {
    const SplineCurve spline(LongRoutePoints());
    // 20001 positions, taken once and reused for each of the points below.
    const std::vector<Vector3> samples = SampledPositions(spline, 0.0, 1.0);
    // Points scattered around and between the weaves, some far off the route.
    for (int i = 0; i < 60; ++i) {
        const float f = static_cast<float>(i);
        // Spreads x over -25 to 25, wider than the control points' -15 to 15, and z from -10 to
        // 462, so the first point lies before the start of the route.
        const Vector3 point{25.0f * std::sin(f * 1.7f), 6.0f * std::cos(f * 0.3f), 8.0f * f - 10.0f};
        SplineSample nearest;
        spline.Project(point, nearest);
        const double brute = NearestDistance(samples, point);
        // One-sided, because Project may land between two brute-force samples and be closer than
        // either. It must not be worse by more than the tolerance.
        EXPECT_LE(glm::length(nearest.position - point), brute + 1e-4) << "point " << i;
    }
}

// The hairpin's two legs run side by side 20 units apart, so a search of the whole curve and one
// of its second half must settle on different legs.
TEST(SplineCurve, ProjectKeepsToASubRange) {
    const SplineCurve spline(HairpinPoints());
    const Vector3 nearStart{0.5f, 0, 1};

    SplineSample whole;
    spline.Project(nearStart, whole);
    EXPECT_LT(whole.percent, 0.05);

    SplineSample secondHalf;
    spline.Project(nearStart, secondHalf, 0.5, 1.0);
    EXPECT_GE(secondHalf.percent, 0.5);
    const double brute = NearestDistance(SampledPositions(spline, 0.5, 1.0), nearStart);
    EXPECT_NEAR(glm::length(secondHalf.position - nearStart), brute, 1e-4);

    // The same range given the wrong way round.
    SplineSample swapped;
    // Bounds in either order describe the same range, so the answer must match the one for 0.5 to
    // 1.0.
    spline.Project(nearStart, swapped, 1.0, 0.5);
    EXPECT_DOUBLE_EQ(swapped.percent, secondHalf.percent);

    // A range that excludes the nearest stretch ends on its bound.
    SplineSample middle;
    // The first leg runs away from nearStart, so within 0.3 to 0.6 the closest place is the lower
    // bound itself.
    spline.Project(nearStart, middle, 0.3, 0.6);
    EXPECT_NEAR(middle.percent, 0.3, 1e-9);

    // An empty range gives that very percent.
    SplineSample single;
    spline.Project(nearStart, single, 0.42, 0.42);
    EXPECT_DOUBLE_EQ(single.percent, 0.42);
    ExpectNear(single.position, spline.EvaluatePosition(0.42), 1e-6f);
}

TEST(SplineCurve, SubRangeLengthsAddUpAndMatchTheCurve) {
    const SplineCurve spline(WindingRoutePoints());
    const double total = spline.CalculateLength();
    const double cuts[] = {0.0, 0.17, 0.5, 0.62, 1.0};
    double sum = 0.0;
    // Five cuts make four neighbouring pieces that cover the curve without gap or overlap, hence
    // the stop at i + 1 < 5.
    for (int i = 0; i + 1 < 5; ++i) {
        const double piece = spline.CalculateLength(cuts[i], cuts[i + 1]);
        EXPECT_NEAR(piece, PolylineLength(spline, cuts[i], cuts[i + 1], 4096), 1e-3) << cuts[i];
        // Swapping the bounds must give the same positive length, not a negative one.
        EXPECT_DOUBLE_EQ(spline.CalculateLength(cuts[i + 1], cuts[i]), piece);
        sum += piece;
    }
    EXPECT_NEAR(sum, total, 1e-9);
    // Bounds outside 0 to 1 are clamped, so -3 to 7 measures the whole curve and no more.
    EXPECT_NEAR(spline.CalculateLength(-3.0, 7.0), total, 1e-12);
}

TEST(SplineCurve, QueriesDoNotAllocate) {
    // Building the curve allocates, so it is done before the first count is taken.
    const SplineCurve spline(LongRoutePoints());
    SplineSample sample;
    // Adding the results up and testing the sum at the end keeps the calls from being discarded as
    // unused.
    double checksum = 0.0;
    const std::uint64_t before = Testing::AllocationCount();
    // No expectations belong inside this loop: the counter covers the whole test executable, so an
    // allocation made by a check or its message would be charged to the queries.
    for (int i = 0; i <= 500; ++i) {
        const double percent = i / 500.0;
        spline.Evaluate(percent, sample);
        checksum += sample.position.x;
        checksum += spline.EvaluatePosition(percent).z;
        checksum += spline.Travel(percent, 3.5f);
        checksum += spline.CalculateLength(0.0, percent);
        spline.Project(sample.position + Vector3(1, 0, 0), sample, 0.0, 1.0);
        spline.Project(sample.position, sample, 0.25, 0.75);
        checksum += sample.percent;
    }
    const std::uint64_t after = Testing::AllocationCount();
    EXPECT_EQ(after, before);
    EXPECT_TRUE(std::isfinite(checksum));
}

TEST(SplineCurve, AllocationCounterSeesAllocations) {
    // Guards the test above: the replaced operator new must actually count.
    const std::uint64_t before = Testing::AllocationCount();
    // The points and the curve are created between the two counts on purpose. If the counter stood
    // still, the test above would pass whatever the queries did.
    const std::vector<Vector3> points = LongRoutePoints();
    const SplineCurve spline(points);
    EXPECT_GT(Testing::AllocationCount(), before);
    EXPECT_GT(spline.CalculateLength(), 0.0);
}

// A point set with too few distinct points or with repeats, and the start and length it must still
// produce.
struct DegenerateCase {
    const char* name;
    std::vector<Vector3> points;
    Vector3 expectedStart;
    double expectedLength;
};

TEST(SplineCurve, DegenerateInputsGiveDefinedResults) {
    const Vector3 a{1, 2, 3}, b{1, 2, 13};
    // The cases cover zero, one and repeated points. Where a duplicate sits next to b, the length
    // stays the 10 units between a and b on z.
    const std::vector<DegenerateCase> cases = {
        {"no points", {}, {0, 0, 0}, 0.0},
        {"one point", {a}, a, 0.0},
        {"the same point twice", {a, a}, a, 0.0},
        {"the same point five times", {a, a, a, a, a}, a, 0.0},
        {"a leading duplicate", {a, a, b}, a, 10.0},
        {"a trailing duplicate", {a, b, b}, a, 10.0},
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const auto& dc : cases) {
        const SplineCurve spline(dc.points);
        EXPECT_NEAR(spline.CalculateLength(), dc.expectedLength, 1e-4) << dc.name;
        // Adds percents below, above and outside any ordering to the normal ones. NaN fails every
        // comparison, so a clamp has to handle it deliberately to give a number in range.
        for (const double percent : {0.0, 0.5, 1.0, -1.0, 2.0, nan}) {
            const SplineSample sample = spline.Evaluate(percent);
            const std::string what = std::string(dc.name) + " at " + std::to_string(percent);
            ExpectOrthonormalFrame(sample, what);
            // Written as two comparisons that must hold, so a NaN percent fails the check as well.
            EXPECT_TRUE(sample.percent >= 0.0 && sample.percent <= 1.0) << what;
            EXPECT_TRUE(IsFinite(spline.EvaluatePosition(percent))) << what;
            const double travelled = spline.Travel(percent, 1.0f);
            EXPECT_TRUE(travelled >= 0.0 && travelled <= 1.0) << what;
            SplineSample nearest;
            // The percent is the lower bound here, so the search also meets a reversed range for
            // 2.0 and a NaN bound.
            spline.Project({4, 4, 4}, nearest, percent, 1.0);
            ExpectOrthonormalFrame(nearest, what + " projected");
            // Index 1 does not exist in the first two cases; the answer must still be a finite
            // number.
            EXPECT_TRUE(std::isfinite(spline.PointPercent(1))) << what;
        }
        ExpectNear(spline.EvaluatePosition(0.0), dc.expectedStart, 1e-6f, dc.name);
    }

    // Without length, any distance crosses the whole spline.
    const std::vector<Vector3> single = {a};
    const SplineCurve point(single);
    // There is no distance to divide by, so a step in either direction must land exactly on the
    // end it heads for.
    EXPECT_EQ(point.Travel(0.0, 1.0f), 1.0);
    EXPECT_EQ(point.Travel(1.0, 1.0f, SplineDirection::Backward), 0.0);
    ExpectNear(point.Evaluate(0.7).position, a, 0.0f);
}

TEST(SplineCurve, DuplicatePointsDoNotChangeTheCurve) {
    const std::vector<Vector3> clean = WindingRoutePoints();
    std::vector<Vector3> doubled;
    for (const Vector3& p : clean) {
        doubled.push_back(p);
        doubled.push_back(p);
    }
    const SplineCurve expected(clean);
    // Repeats add no length, so both curves must have the same percents and positions. A
    // zero-length segment that reached the tangents would bend or break this one.
    const SplineCurve spline(doubled);
    EXPECT_NEAR(spline.CalculateLength(), expected.CalculateLength(), 1e-9);
    for (int i = 0; i <= 50; ++i) {
        const double percent = i / 50.0;
        const SplineSample s = spline.Evaluate(percent);
        ExpectNear(s.position, expected.EvaluatePosition(percent), 1e-5f);
        ExpectOrthonormalFrame(s);
    }
    for (std::size_t i = 0; i < doubled.size(); ++i) {
        // Entries 2k and 2k + 1 are copies of original point k, so integer division finds the
        // partner: entry 5 matches point 2.
        EXPECT_DOUBLE_EQ(spline.PointPercent(i), expected.PointPercent(i / 2)) << i;
    }
}

TEST(SplineCurve, EditsTakeEffectOnRebuild) {
    const std::vector<Vector3> points = {{0, 0, 0}, {0, 0, 10}};
    SplineCurve spline(points);
    EXPECT_FALSE(spline.IsDirty());

    // Changes the stored point and marks the curve dirty, while queries keep answering from the
    // last build.
    spline.SetPoint(1, {0, 0, 30});
    EXPECT_TRUE(spline.IsDirty());
    EXPECT_NEAR(spline.CalculateLength(), 10.0, 1e-9);  // still the built curve

    spline.Rebuild();
    EXPECT_FALSE(spline.IsDirty());
    EXPECT_NEAR(spline.CalculateLength(), 30.0, 1e-6);
    ExpectNear(spline.EvaluatePosition(1.0), {0, 0, 30}, 1e-6f);

    spline.SetPoint(7, {1, 1, 1});  // out of range: ignored
    EXPECT_EQ(spline.PointCount(), 2u);

    // Shrinking the point list between edits and rebuilds reads nothing out of bounds.
    const std::vector<Vector3> fewer = {{5, 0, 0}};
    spline.SetPoints(fewer);
    // Queried before the rebuild, when the list holds one point and the built curve still comes
    // from two. Index 1 must be handled although the list no longer has it.
    EXPECT_TRUE(std::isfinite(spline.PointPercent(1)));
    spline.Rebuild();
    EXPECT_NEAR(spline.CalculateLength(), 0.0, 1e-12);
    // A single point leaves a curve of no length that sits exactly on that point, hence the zero
    // tolerance.
    ExpectNear(spline.EvaluatePosition(0.5), {5, 0, 0}, 0.0f);
}

}  // namespace
}  // namespace Engine
