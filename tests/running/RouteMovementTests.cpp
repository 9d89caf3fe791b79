// Route movement and the edge rule: forward travel and sideways drift split by the heading, the
// offset clamped to the half width and stored, the end of the route, the progress slider.
#include "running/AngleCalculationSystem.h"
#include "running/SplineMoveSystem.h"
#include "RunningFixture.h"

namespace RunningTests {
namespace {

using Pellwick::Finished;
using Pellwick::SplinePosition;
using Pellwick::SplineRef;
using Pellwick::Stopped;

// Runs the angle and movement systems together on a straight route that starts at the world
// origin, so world z can be read as distance along the route and world x as the offset. With the
// fixture's 0.02 s frame, speed 10 makes a step of 0.2.
class RouteMovement : public RunningScene {
protected:
    /// A route of `length` along +Z, `width` wide, and a runner at distance `at` on it.
    Runner Prepare(float length, float width, float at, float speed) {
        // The floor has to exist before StartRunning, which looks for the route under the
        // character.
        Route("Floor", {0, 0, 0}, {0, 0, length}, width);
        // The order matters: the angle system runs first, so its edge rule sees the offset that
        // the movement stored in the previous frame.
        Build<Pellwick::AngleCalculationSystem, Pellwick::SplineMoveSystem>();
        Runner runner = Character({0, 0, at});
        StartRunning(runner, speed);
        return runner;
    }
};

TEST_F(RouteMovement, HeadingZeroAdvancesSpeedTimesFrameAndKeepsTheOffset) {
    tuning.AngleSpeed = 180;
    Runner runner = Prepare(40, 4, 10, 10);
    Get<SplinePosition>(runner.entity).X = 0.5f;
    // Checks the distance found on attaching, before any frame has run; the sums below start from
    // it.
    ASSERT_NEAR(Get<SplinePosition>(runner.entity).value, 10.0f, 1e-3f);

    Frame();
    EXPECT_NEAR(Get<SplinePosition>(runner.entity).value, 10.2f, 1e-3f);
    EXPECT_FLOAT_EQ(Get<SplinePosition>(runner.entity).X, 0.5f);
    EXPECT_NEAR(runner.body->Position().z, 10.2f, 1e-3f);
    EXPECT_NEAR(runner.body->Position().x, 0.5f, 1e-4f);
    // Four more steps of 0.2 on top of 10.2 give 11.0.
    Frame(4);
    EXPECT_NEAR(Get<SplinePosition>(runner.entity).value, 11.0f, 1e-3f);
}

TEST_F(RouteMovement, SteeredOffsetBeyondTheEdgeIsPlacedAndStoredAtTheEdge) {
    Runner runner = Prepare(40, 4, 10, 10);
    // Half of width 4 is 2, so 2.7 has to come back as 2.0 both in the component and in the placed
    // body.
    Get<SplinePosition>(runner.entity).X = 2.7f;
    Frame();
    EXPECT_FLOAT_EQ(Get<SplinePosition>(runner.entity).X, 2.0f);
    EXPECT_NEAR(runner.body->Position().x, 2.0f, 1e-4f);
}

TEST_F(RouteMovement, RunnerNearTheEndReachesItGetsFinishedAndStaysThere) {
    Runner runner = Prepare(40, 4, 39.9f, 10);  // 0.1 before the end, steps of 0.2
    Frame();
    // 39.9 + 0.2 would overshoot to 40.1, so the distance is cut to the route's own length.
    EXPECT_FLOAT_EQ(Get<SplinePosition>(runner.entity).value, Get<SplineRef>(runner.entity).Length);
    EXPECT_TRUE(Has<Finished>(runner.entity));
    EXPECT_FLOAT_EQ(progress->Value(), 1.0f);
    const Vector3 end = runner.body->Position();
    EXPECT_NEAR(end.z, 40.0f, 1e-3f);

    Get<SplinePosition>(runner.entity).X = 1.0f;  // neither the movement nor the edge rule touch it now
    Frame(3);
    EXPECT_EQ(runner.body->Position(), end);
}

TEST_F(RouteMovement, HeadingOfNinetyDegreesDriftsSidewaysOnlyUntilTheEdge) {
    tuning.AngleSpeed = 0;  // the heading stays at 90 even once the edge rule clears the target
    Runner runner = Prepare(40, 4, 10, 10);
    SplinePosition& position = Get<SplinePosition>(runner.entity);
    // At 90 degrees the forward share of the step is cos 90 = 0 and the sideways share is sin 90 =
    // 1, so the whole 0.2 goes into the offset. The target matches, which leaves the edge rule
    // something to clear later.
    position.CurrentAngle = 90;
    position.TargetAngle = 90;

    Frame();
    EXPECT_NEAR(Get<SplinePosition>(runner.entity).X, 0.2f, 1e-4f);
    EXPECT_NEAR(Get<SplinePosition>(runner.entity).value, 10.0f, 1e-4f);
    // The body faces the heading (+X) while the character faces along the route.
    const Engine::Transform& root = *runner.view->Root;
    EXPECT_NEAR(root.Forward().x, 1.0f, 1e-4f);
    EXPECT_NEAR(runner.body->Forward().z, 1.0f, 1e-4f);

    Frame(20);  // 20 more steps of 0.2 would be 4.2: the edge stops it at 2
    EXPECT_FLOAT_EQ(Get<SplinePosition>(runner.entity).X, 2.0f);
    // Still 10 after 21 frames: with a nonzero AngleSpeed the cleared target would turn the
    // heading back and forward travel would resume.
    EXPECT_NEAR(Get<SplinePosition>(runner.entity).value, 10.0f, 1e-3f);
    // At the right edge the edge rule takes away the outward target heading.
    EXPECT_FLOAT_EQ(Get<SplinePosition>(runner.entity).TargetAngle, 0.0f);
}

TEST_F(RouteMovement, HeadingTurnsTowardsTheTargetAtTheAngleSpeed) {
    tuning.AngleSpeed = 100;  // 2 degrees per 0.02 s frame
    Runner runner = Prepare(40, 10, 10, 0);
    Get<SplinePosition>(runner.entity).TargetAngle = -30;
    // Three frames of 2 degrees towards -30 give -6. Speed 0 keeps the offset at the centre, away
    // from the edge rule.
    Frame(3);
    EXPECT_NEAR(Get<SplinePosition>(runner.entity).CurrentAngle, -6.0f, 1e-3f);
    Get<SplinePosition>(runner.entity).CurrentAngle = 170;
    Get<SplinePosition>(runner.entity).TargetAngle = -170;  // the short way is through 180
    // From 170 to -170 is 20 degrees through 180, so one step gives 172; turning the long way
    // would give 168.
    Frame();
    EXPECT_NEAR(Get<SplinePosition>(runner.entity).CurrentAngle, 172.0f, 1e-3f);
}

// One row of the edge rule table: an offset on a route 4 wide, whose edges are at -2 and 2, and
// the target heading in degrees before and after one frame. Negative headings point left.
struct EdgeCase {
    const char* name;
    float x;
    float targetBefore;
    float targetAfter;
};

class EdgeRule : public RunningScene, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(EdgeRule, OutwardTargetAtAnEdgeIsReset) {
    const EdgeCase& c = GetParam();
    Route("Floor", {0, 0, 0}, {0, 0, 40}, 4);
    // Without the movement system nothing else moves or clamps the offset, so the result depends
    // on the edge rule alone.
    Build<Pellwick::AngleCalculationSystem>();
    Runner runner = Character({0, 0, 5});
    StartRunning(runner, 0);
    Get<SplinePosition>(runner.entity).X = c.x;
    Get<SplinePosition>(runner.entity).TargetAngle = c.targetBefore;
    Frame();
    EXPECT_FLOAT_EQ(Get<SplinePosition>(runner.entity).TargetAngle, c.targetAfter);
}

// A target is cleared when the offset is on an edge and the heading points out over it: -2 with
// -30 becomes 0, while -2 with 30 is kept. The -1.999 row shows that being 0.001 inside already
// counts as off the edge.
INSTANTIATE_TEST_SUITE_P(Cases, EdgeRule,
                         ::testing::Values(EdgeCase{"LeftEdgeLeftwards", -2, -30, 0},
                                           EdgeCase{"LeftEdgeRightwards", -2, 30, 30},
                                           EdgeCase{"RightEdgeRightwards", 2, 30, 0},
                                           EdgeCase{"RightEdgeLeftwards", 2, -30, -30},
                                           EdgeCase{"JustInsideLeftEdge", -1.999f, -30, -30},
                                           EdgeCase{"Centre", 0, -30, -30}),
                         [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

TEST_F(RouteMovement, EdgeRuleLeavesStoppedAndFinishedRunnersAlone) {
    Runner runner = Prepare(40, 4, 10, 0);
    // The same values as the LeftEdgeLeftwards case, which would be reset to 0 if the runner were
    // not excluded.
    Get<SplinePosition>(runner.entity).X = -2;
    Get<SplinePosition>(runner.entity).TargetAngle = -30;
    // Get adds the component when the entity lacks it, so this call alone marks the runner as
    // stopped.
    Get<Stopped>(runner.entity);
    Frame();
    EXPECT_FLOAT_EQ(Get<SplinePosition>(runner.entity).TargetAngle, -30.0f);
    // Stopped goes before Finished is added, so the second frame proves that Finished is enough by
    // itself.
    world->Del<Stopped>(runner.entity);
    Get<Finished>(runner.entity);
    Frame();
    EXPECT_FLOAT_EQ(Get<SplinePosition>(runner.entity).TargetAngle, -30.0f);
}

TEST_F(RouteMovement, StoppedRunnerHoldsItsPlaceAndTakesTheNewOffsetWhenReleased) {
    Runner runner = Prepare(40, 4, 10, 10);
    Frame();
    Get<Stopped>(runner.entity);
    const Vector3 held = runner.body->Position();
    // Lies beyond the edge at 2 and stays unplaced while the runner is held; the first frame after
    // release clamps and applies it.
    Get<SplinePosition>(runner.entity).X = 3.5f;
    Frame(3);
    EXPECT_EQ(runner.body->Position(), held);
    world->Del<Stopped>(runner.entity);
    Frame();
    EXPECT_FLOAT_EQ(Get<SplinePosition>(runner.entity).X, 2.0f);
    EXPECT_NEAR(runner.body->Position().x, 2.0f, 1e-4f);
    // One step of 0.2 from the held place: the three stopped frames are not caught up.
    EXPECT_NEAR(runner.body->Position().z, held.z + 0.2f, 1e-3f);
}

TEST_F(RouteMovement, ProgressSliderShowsThePercentOfTheRoute) {
    Runner runner = Prepare(40, 4, 10, 10);
    Frame();
    // The slider takes a fraction from 0 to 1, here 10.2 / 40 = 0.255, not a number up to 100.
    EXPECT_NEAR(progress->Value(), 10.2f / 40.0f, 1e-4f);
    (void)runner;
}

TEST_F(RouteMovement, RouteOfNoLengthIsSkippedInsteadOfDividingByZero) {
    Runner runner = Prepare(40, 4, 10, 10);
    // Zeroed after Prepare, so the runner is attached to a real route first and just the length is
    // degenerate.
    Get<SplineRef>(runner.entity).Length = 0;
    const Vector3 before = runner.body->Position();
    Frame(2);
    EXPECT_EQ(runner.body->Position(), before);
    EXPECT_FALSE(std::isnan(Get<SplinePosition>(runner.entity).value));
    // Distance 10 is already past length 0, so this also shows that the skip comes before the
    // end-of-route check.
    EXPECT_FALSE(Has<Finished>(runner.entity));
}

TEST_F(RouteMovement, RunnerWithoutMovingIsNotPlaced) {
    Runner runner = Prepare(40, 4, 10, 10);
    // StartRunning added Moving together with the speed; the route position stays on the entity.
    world->Del<Pellwick::Moving>(runner.entity);
    // If the runner were still placed, this offset would show up as a shift to x = 1.
    Get<SplinePosition>(runner.entity).X = 1;
    const Vector3 before = runner.body->Position();
    Frame();
    EXPECT_EQ(runner.body->Position(), before);
}

}  // namespace
}  // namespace RunningTests
