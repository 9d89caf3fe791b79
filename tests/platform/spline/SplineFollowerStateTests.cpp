/*
 * Checks the state that moves along a SplineCurve without a scene. Settings such as speed, wrap
 * mode and distance go in first, then Advance takes the curve and a frame time, moves the percent
 * and returns the sample there. The curve is passed to each call that needs it. Most expectations
 * use a straight 100-unit line, where distance, z and percent x 100 agree.
 */
#include "platform/spline/SplineFollowerState.h"

#include "platform/spline/SplineFixtures.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Engine {
namespace {

using Testing::PolylineLength;
using Testing::WindingRoutePoints;

// A 100-unit straight spline along +Z: distances read straight off the z coordinate.
SplineCurve StraightHundred() {
    const std::vector<Vector3> points = {{0, 0, 0}, {0, 0, 100}};
    return SplineCurve(points);
}

TEST(SplineFollowerState, AdvancesByFollowSpeedTimesFrameTime) {
    const SplineCurve spline(WindingRoutePoints());
    SplineFollowerState follower;
    follower.SetFollowSpeed(10.0f);
    // 10 units per second over 0.02 s is 0.2 units a frame, so 100 frames must cover 20 units
    // along the curved route.
    for (int frame = 1; frame <= 100; ++frame) {
        const SplineSample& sample = follower.Advance(spline, 0.02f);
        EXPECT_NEAR(follower.Distance(spline), 0.2 * frame, 1e-4) << "frame " << frame;
        EXPECT_DOUBLE_EQ(sample.percent, follower.Percent());
        const SplineSample expected = spline.Evaluate(follower.Percent());
        // Compared exactly, since the follower should return what the curve itself gives at that
        // percent.
        EXPECT_EQ(sample.position, expected.position);
        EXPECT_EQ(sample.forward, expected.forward);
    }
    EXPECT_NEAR(PolylineLength(spline, 0.0, follower.Percent(), 2048), 20.0, 1e-3);
    EXPECT_FALSE(follower.EndReached());
}

// Runs 40, 70, 100 and then stays. The step that arrives sets both flags, and the following one
// leaves only EndReached set.
TEST(SplineFollowerState, StopModeHaltsAtEitherEnd) {
    const SplineCurve spline = StraightHundred();
    SplineFollowerState follower;
    follower.SetFollowSpeed(30.0f);
    follower.SetDistance(spline, 40.0);

    follower.Advance(spline, 1.0f);
    EXPECT_NEAR(follower.Distance(spline), 70.0, 1e-9);
    EXPECT_FALSE(follower.EndReached());
    EXPECT_FALSE(follower.JustReachedEnd());

    follower.Advance(spline, 1.0f);
    // Exactly 1.0, not merely close, so arrival can be tested by comparison.
    EXPECT_EQ(follower.Percent(), 1.0);
    EXPECT_TRUE(follower.EndReached());
    EXPECT_TRUE(follower.JustReachedEnd());
    EXPECT_NEAR(follower.Sample().position.z, 100.0f, 1e-5f);

    follower.Advance(spline, 1.0f);
    EXPECT_EQ(follower.Percent(), 1.0);
    EXPECT_TRUE(follower.EndReached());
    EXPECT_FALSE(follower.JustReachedEnd()) << "arrival is reported once";

    // Turned round it leaves the end and runs to the start.
    follower.SetFollowSpeed(-60.0f);
    // Checked before the next Advance: reversing the speed alone is enough for the follower to
    // stop counting as arrived.
    EXPECT_FALSE(follower.EndReached());
    follower.Advance(spline, 1.0f);
    EXPECT_NEAR(follower.Distance(spline), 40.0, 1e-9);
    // 40 - 60 would be -20, so the start halts it at 0 just as the far end did at 100.
    follower.Advance(spline, 1.0f);
    EXPECT_EQ(follower.Percent(), 0.0);
    EXPECT_TRUE(follower.EndReached());
    EXPECT_TRUE(follower.JustReachedEnd());
}

// Two equal steps from a given distance. The second shows whether the heading was kept or
// reversed, which a single step may not reveal.
struct WrapCase {
    const char* name;
    SplineWrapMode mode;
    double startDistance;
    float speed;
    float deltaSeconds;
    double expectedDistance;
    double expectedNextDistance;  // after a second identical step
};

TEST(SplineFollowerState, WrapModesCarryTheRemainderOn) {
    const SplineCurve spline = StraightHundred();
    // Looping 250 units from 95 reaches 345, which wraps to 45. Ping-pong with 190 units from 50
    // uses 50 to reach the end and 100 to get back to the start, then spends the last 40 going
    // forward again. A 400-unit step is two round trips of 200, so it returns to 30 with its
    // heading unchanged.
    const std::vector<WrapCase> cases = {
        {"loop over the end", SplineWrapMode::Loop, 95.0, 10.0f, 1.0f, 5.0, 15.0},
        {"loop over the start", SplineWrapMode::Loop, 5.0, -10.0f, 1.0f, 95.0, 85.0},
        {"loop several times in one step", SplineWrapMode::Loop, 95.0, 10.0f, 25.0f, 45.0, 95.0},
        {"ping-pong off the end", SplineWrapMode::PingPong, 95.0, 10.0f, 1.0f, 95.0, 85.0},
        {"ping-pong off the start", SplineWrapMode::PingPong, 5.0, -10.0f, 1.0f, 5.0, 15.0},
        {"ping-pong off both ends in one step", SplineWrapMode::PingPong, 50.0, 10.0f, 19.0f, 40.0, 30.0},
        {"ping-pong whole round trips", SplineWrapMode::PingPong, 30.0, 10.0f, 40.0f, 30.0, 30.0},
        {"stop", SplineWrapMode::Stop, 95.0, 10.0f, 1.0f, 100.0, 100.0},
    };
    for (const auto& c : cases) {
        SplineFollowerState follower;
        follower.SetWrapMode(c.mode);
        follower.SetFollowSpeed(c.speed);
        follower.SetDistance(spline, c.startDistance);
        follower.Advance(spline, c.deltaSeconds);
        EXPECT_NEAR(follower.Distance(spline), c.expectedDistance, 1e-6) << c.name;
        EXPECT_NEAR(follower.Sample().position.z, c.expectedDistance, 1e-4) << c.name;
        follower.Advance(spline, c.deltaSeconds);
        EXPECT_NEAR(follower.Distance(spline), c.expectedNextDistance, 1e-6) << c.name << ", second step";
        // Loop and ping-pong pass the ends without ever counting as arrived.
        EXPECT_EQ(follower.EndReached(), c.mode == SplineWrapMode::Stop) << c.name;
    }
}

TEST(SplineFollowerState, StopFreezesAndStartResumes) {
    const SplineCurve spline = StraightHundred();
    SplineFollowerState follower;
    EXPECT_TRUE(follower.IsFollowing());

    // A fresh follower stands still until it is given a speed.
    follower.Advance(spline, 1.0f);
    EXPECT_EQ(follower.Percent(), 0.0);
    follower.SetFollowSpeed(5.0f);
    follower.Advance(spline, 1.0f);
    EXPECT_NEAR(follower.Distance(spline), 5.0, 1e-9);

    follower.Stop();
    // A stopped follower can still be advanced each frame: it returns the sample where it stands,
    // so its object stays placed.
    const SplineSample& held = follower.Advance(spline, 1.0f);
    EXPECT_NEAR(follower.Distance(spline), 5.0, 1e-9);
    EXPECT_NEAR(held.position.z, 5.0f, 1e-5f);

    follower.Start();
    // The speed set before Stop is still in force, so one second adds another 5 units.
    follower.Advance(spline, 1.0f);
    EXPECT_NEAR(follower.Distance(spline), 10.0, 1e-9);
}

TEST(SplineFollowerState, PlacesThroughACallback) {
    const SplineCurve spline(WindingRoutePoints());
    SplineFollowerState follower;
    follower.SetFollowSpeed(4.0f);
    Vector3 placedAt{-1, -1, -1};
    Vector3 facing{0, 0, 0};
    int calls = 0;
    // The callback receives the sample of the new position, after the move. 4 units per second for
    // 0.5 s is 2 units, the distance given to Travel below.
    const SplineSample& returned = follower.Advance(spline, 0.5f, [&](const SplineSample& sample) {
        placedAt = sample.position;
        facing = sample.forward;
        ++calls;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(placedAt, returned.position);
    EXPECT_EQ(facing, returned.forward);
    EXPECT_EQ(placedAt, spline.EvaluatePosition(spline.Travel(0.0, 2.0f)));
}

TEST(SplineFollowerState, ZeroLengthSplineIsSafeInEveryMode) {
    const std::vector<Vector3> single = {{3, 4, 5}};
    const SplineCurve spline(single);
    // With one point there is no length to wrap by, so a remainder taken over the length would
    // give NaN. Only Stop may report an arrival.
    for (const SplineWrapMode mode : {SplineWrapMode::Stop, SplineWrapMode::Loop, SplineWrapMode::PingPong}) {
        SplineFollowerState follower;
        follower.SetWrapMode(mode);
        follower.SetFollowSpeed(8.0f);
        const SplineSample& sample = follower.Advance(spline, 0.1f);
        EXPECT_EQ(sample.position, Vector3(3, 4, 5));
        EXPECT_TRUE(std::isfinite(follower.Percent()));
        EXPECT_EQ(follower.EndReached(), mode == SplineWrapMode::Stop);
        follower.SetDistance(spline, 12.0);
        // 12 units cannot be turned into a share of zero length; the percent must fall back to 0.
        EXPECT_EQ(follower.Percent(), 0.0);
    }
}

TEST(SplineFollowerState, AdvanceDoesNotAllocate) {
    const SplineCurve spline(WindingRoutePoints());
    SplineFollowerState follower;
    follower.SetFollowSpeed(12.0f);
    follower.SetWrapMode(SplineWrapMode::PingPong);
    float sum = 0.0f;
    // The curve and the follower are set up before this count, so only the frames are measured.
    const std::uint64_t before = Testing::AllocationCount();
    // 1000 frames of 0.192 units make 192, well over the 113 or so units of straight line between
    // the control points. Both the callback and the returned sample feed the sum.
    for (int frame = 0; frame < 1000; ++frame) {
        sum += follower.Advance(spline, 0.016f, [&](const SplineSample& s) { sum += s.position.x; }).position.y;
    }
    const std::uint64_t after = Testing::AllocationCount();
    EXPECT_EQ(after, before);
    EXPECT_TRUE(std::isfinite(sum));
}

}  // namespace
}  // namespace Engine
