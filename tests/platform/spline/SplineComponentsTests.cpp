/*
 * Checks the scene components that put a spline into a GameObject. A SplineComputer takes control
 * points and answers queries through its object's transform, and a SplineFollower moves its own
 * object along the computer it points to. Both tests set Points and call Rebuild before they query
 * or advance.
 */
#include <gtest/gtest.h>

#include "platform/engine/SceneManager.h"
#include "platform/spline/SplineComponents.h"

using namespace Engine;

namespace {

struct SplineComponents : ::testing::Test {
    SceneManager manager;
    Scene& scene = manager.CreateScene("splines");
};

TEST_F(SplineComponents, PointsAreInTheObjectsSpaceAndQueriesInTheWorld) {
    GameObject& route = scene.CreateGameObject("route");
    route.GetTransform().SetPosition({10, 2, 0});
    route.GetTransform().SetRotation(Euler({0, 90, 0}));  // local +Z runs along world +X
    auto& spline = route.AddComponent<SplineComputer>();
    spline.Points = {{0, 0, 0}, {0, 0, 20}};
    spline.Rebuild();
    // Halfway is local (0, 0, 10); the rotation turns it to (10, 0, 0) and the position shifts it
    // to (20, 2, 0).
    SplineSample s;
    spline.Evaluate(0.5, s);
    EXPECT_NEAR(s.position.x, 20.0f, 1e-3f);
    EXPECT_NEAR(s.position.y, 2.0f, 1e-3f);
    EXPECT_NEAR(s.forward.x, 1.0f, 1e-4f);
    EXPECT_NEAR(spline.CalculateLength(), 20.0f, 1e-3f);
}

TEST_F(SplineComponents, FollowerMovesAtItsSpeedAndHoldsAtZero) {
    GameObject& route = scene.CreateGameObject("route");
    auto& spline = route.AddComponent<SplineComputer>();
    spline.Points = {{0, 0, 0}, {0, 0, 10}};
    spline.Rebuild();
    GameObject& mover = scene.CreateGameObject("mover");
    auto& follower = mover.AddComponent<SplineFollower>();
    follower.Spline = &spline;
    manager.RunStarts();
    follower.Advance(1.0f);
    EXPECT_NEAR(mover.GetTransform().Position().z, 0.0f, 1e-4f);  // speed 0 holds it
    follower.SetFollowSpeed(5.0f);
    follower.Advance(1.0f);
    EXPECT_NEAR(mover.GetTransform().Position().z, 5.0f, 1e-3f);
    // 5 + 5 x 10 would be 55, so the follower must stop at the 10-unit end.
    follower.Advance(10.0f);
    EXPECT_NEAR(mover.GetTransform().Position().z, 10.0f, 1e-3f);
}

}  // namespace
