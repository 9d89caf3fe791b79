// Drag steering: the finger's travel on a camera-facing plane at the runner's depth, times the
// gain, added to the offset the drag started from; clamped by the route movement that follows.
#include <cmath>

#include "running/SplineMoveSystem.h"
#include "running/SplineXControlSystem.h"
#include "RunningFixture.h"

namespace RunningTests {
namespace {

using Pellwick::EndTouchEvent;
using Pellwick::SplinePosition;
using Pellwick::StartTouchX;

class Steering : public RunningScene {
protected:
    /// A runner standing (speed 0) at the start of a route `width` wide along +Z, seen from 10
    /// units behind, so the drag plane passes through the runner.
    Runner Prepare(float width, float startOffset = 0.0f) {
        Route("Floor", {0, 0, 0}, {0, 0, 40}, width);
        Build<Pellwick::SplineXControlSystem, Pellwick::SplineMoveSystem>();
        Runner runner = Character({0, 0, 0});
        StartRunning(runner, 0.0f);
        Get<SplinePosition>(runner.entity).X = startOffset;
        return runner;
    }

    /// Presses over world point `from` (one frame), then drags to `to` (one frame) and keeps holding.
    void Drag(Vector3 from, Vector3 to) {
        pointer.Down(PixelOf(from));
        Frame();
        pointer.Move(PixelOf(to));
        Frame();
    }
};

struct DragCase {
    const char* name;
    float width;
    float startOffset;
    float travel;   // world units along the camera's right, on the runner's plane
    float gain;
    float storedX;  // after the route movement's clamp
};

class DragTravel : public Steering, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragTravel, OffsetIsStartPlusTravelTimesGainClampedToHalfWidth) {
    const DragCase& c = GetParam();
    tuning.ControlPercent = c.gain;
    Runner runner = Prepare(c.width, c.startOffset);

    Drag({0, 0, 0}, {c.travel, 0, 0});

    EXPECT_NEAR(Get<SplinePosition>(runner.entity).X, c.storedX, 1e-3f);
    // Placed at the stored offset along the route's right (+X here).
    EXPECT_NEAR(runner.body->Position().x, c.storedX, 1e-3f);
    EXPECT_NEAR(Get<StartTouchX>(runner.entity).X, c.startOffset, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DragTravel,
    ::testing::Values(DragCase{"RightWithinWideRoute", 10, 0, 3, 0.8f, 2.4f},
                      DragCase{"RightClampedOnFourWideRoute", 4, 0, 3, 0.8f, 2.0f},
                      DragCase{"LeftClampedOnFourWideRoute", 4, 0, -3, 0.8f, -2.0f},
                      DragCase{"FromOffsetBackTowardsCentre", 4, 1.5f, -1, 0.8f, 0.7f},
                      DragCase{"HigherGain", 10, -1, 1, 2.5f, 1.5f}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

TEST_F(Steering, PressBeginsTheDragWithoutMovingTheOffset) {
    Runner runner = Prepare(4, 0.5f);
    pointer.Down(PixelOf({1, 0, 0}));
    Frame();

    ASSERT_TRUE(runtimeData.StartTouch.has_value());
    EXPECT_NEAR(runtimeData.StartTouch->x, PixelOf({1, 0, 0}).x, 1e-3f);
    ASSERT_TRUE(Has<StartTouchX>(runner.entity));
    EXPECT_FLOAT_EQ(Get<StartTouchX>(runner.entity).X, 0.5f);
    EXPECT_FLOAT_EQ(Get<SplinePosition>(runner.entity).X, 0.5f);
}

TEST_F(Steering, LiftingEndsTheDragWithOneEndTouchEvent) {
    Runner runner = Prepare(4);
    Drag({0, 0, 0}, {1, 0, 0});
    pointer.Up(PixelOf({1, 0, 0}));
    Frame();

    EXPECT_FALSE(runtimeData.StartTouch.has_value());
    EXPECT_FALSE(Has<StartTouchX>(runner.entity));
    EXPECT_TRUE(Has<EndTouchEvent>(runner.entity));
    EXPECT_NEAR(Get<SplinePosition>(runner.entity).X, 0.8f, 1e-3f);  // the offset stays
}

TEST_F(Steering, OffsetLeavesTheEdgeAsSoonAsTheFingerComesBack) {
    Runner runner = Prepare(4);
    Drag({0, 0, 0}, {10, 0, 0});  // far past the edge: 8 before the clamp
    EXPECT_FLOAT_EQ(Get<SplinePosition>(runner.entity).X, 2.0f);
    pointer.Move(PixelOf({2, 0, 0}));  // 1.6 from the drag's start, inside the route
    Frame();
    EXPECT_NEAR(Get<SplinePosition>(runner.entity).X, 1.6f, 1e-3f);
}

TEST_F(Steering, NewDragStartsFromTheClampedOffset) {
    Runner runner = Prepare(4);
    Drag({0, 0, 0}, {5, 0, 0});  // 4 before the clamp, stored as 2
    pointer.Up(PixelOf({5, 0, 0}));
    Frame();
    pointer.Down(PixelOf({0, 0, 0}));
    Frame();
    EXPECT_FLOAT_EQ(Get<StartTouchX>(runner.entity).X, 2.0f);
    EXPECT_FLOAT_EQ(Get<SplinePosition>(runner.entity).X, 2.0f);  // no jump on the new press
    pointer.Move(PixelOf({-1, 0, 0}));
    Frame();
    // The new drag's plane lies at the runner's new distance, sqrt(10² + 2²), not at 10: the
    // finger's 1 unit at depth 10 covers 1.0198 units there.
    const float travel = std::sqrt(104.0f) / 10.0f;
    EXPECT_NEAR(Get<SplinePosition>(runner.entity).X, 2.0f - 0.8f * travel, 1e-3f);
}

TEST_F(Steering, ADragRecomputesFromItsStartSoAnotherWriterIsOverridden) {
    Runner runner = Prepare(10);
    Drag({0, 0, 0}, {1, 0, 0});
    Get<SplinePosition>(runner.entity).X = -3.0f;  // a door pushing the runner
    Frame();                                        // finger still held where it was
    EXPECT_NEAR(Get<SplinePosition>(runner.entity).X, 0.8f, 1e-3f);
}

TEST_F(Steering, ARunnerHeldByADoorIsNotSteeredAndControlComesBackWithoutAJump) {
    Runner runner = Prepare(10);
    Drag({0, 0, 0}, {1, 0, 0});
    Get<Pellwick::NonControllable>(runner.entity);
    Get<SplinePosition>(runner.entity).X = -3.0f;  // the door's offset
    pointer.Move(PixelOf({3, 0, 0}));
    Frame();
    EXPECT_FLOAT_EQ(Get<SplinePosition>(runner.entity).X, -3.0f);
    world->Del<Pellwick::NonControllable>(runner.entity);
    Frame();  // finger still where it was when the door let go
    EXPECT_NEAR(Get<SplinePosition>(runner.entity).X, -3.0f, 1e-3f);
    pointer.Move(PixelOf({4, 0, 0}));
    Frame();
    // The drag last restarted while the runner still stood at 0.8 (the door's offset is placed after
    // steering), so its plane lies sqrt(10² + 0.8²) away: the finger's 1 unit covers a bit more there.
    const float travel = std::sqrt(100.64f) / 10.0f;
    EXPECT_NEAR(Get<SplinePosition>(runner.entity).X, -3.0f + 0.8f * travel, 1e-3f);
}

TEST_F(Steering, NothingHappensWithoutALivePlayerEntity) {
    Runner runner = Prepare(4);
    world->DestroyEntity(runner.entity);
    pointer.Down(PixelOf({0, 0, 0}));
    Frame();
    EXPECT_FALSE(runtimeData.StartTouch.has_value());

    runtimeData.Player = nullptr;
    pointer.Move(PixelOf({1, 0, 0}));
    Frame();
    EXPECT_FALSE(runtimeData.StartTouch.has_value());
}

TEST_F(Steering, PlayerWithoutRoutePositionIsNotSteeredAndTheDragDoesNotEnd) {
    Runner runner = Prepare(4);
    Drag({0, 0, 0}, {1, 0, 0});
    world->Del<SplinePosition>(runner.entity);  // taken off the route at the finish
    pointer.Up(PixelOf({1, 0, 0}));
    Frame();
    EXPECT_TRUE(runtimeData.StartTouch.has_value());
    EXPECT_FALSE(Has<EndTouchEvent>(runner.entity));
}

}  // namespace
}  // namespace RunningTests
