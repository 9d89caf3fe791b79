// Jumps: a jump pad marks the runner, the jump system takes it off its route and throws it in one
// hop to the landing point in |dh| / JumpSpeed seconds, and the landing attaches it to the route
// found under that point.
#include <cmath>

#include "running/JumpSystem.h"
#include "running/Jumper.h"
#include "running/SplineMoveSystem.h"
#include "RunningFixture.h"

namespace RunningTests {
namespace {

using Pellwick::Jump;
using Pellwick::SplinePosition;
using Pellwick::SplineRef;

class Jumps : public RunningScene {
protected:
    /// Route A along +Z at height 0 (0..20), route B at `landingHeight` (25..60) and a pad whose
    /// landing point is at z 30 on route B. The pad's trigger sits at z `padAt` on route A.
    void Prepare(float landingHeight, float padAt = 100.0f) {
        Route("RouteA", {0, 0, 0}, {0, 0, 20}, 4);
        routeB = &Route("RouteB", {0, landingHeight, 25}, {0, landingHeight, 60}, 4);
        pad = &MakePad("Pad", padAt, {0, landingHeight, 30});
        Build<Pellwick::JumpSystem, Pellwick::SplineMoveSystem>();
        tuning.JumpSpeed = 10;
        tuning.JumpPower = 2;
    }

    Pellwick::Jumper& MakePad(const char* name, float at, Vector3 landing) {
        Engine::GameObject& object = scene.CreateGameObject(name);
        object.GetTransform().SetPosition({0, 0.5f, at});
        auto& box = object.AddComponent<Engine::BoxCollider>();
        box.SetSize({4, 1, 0.5f});
        box.SetTrigger(true);
        Engine::GameObject& finish = scene.CreateGameObject(std::string(name) + "Finish");
        finish.GetTransform().SetPosition(landing);
        auto& jumper = object.AddComponent<Pellwick::Jumper>();
        jumper.Finish = &finish.GetTransform();
        return jumper;
    }

    bool OnRouteB(const Runner& runner) {
        return Has<SplineRef>(runner.entity) && Get<SplineRef>(runner.entity).value == routeB->Spline.Get();
    }

    Pellwick::RouteDescription* routeB = nullptr;
    Pellwick::Jumper* pad = nullptr;
};

class JumpDuration : public Jumps, public ::testing::WithParamInterface<float> {};

TEST_P(JumpDuration, LastsHeightDifferenceOverJumpSpeedAndLandsOnTheRouteBelow) {
    const float landingHeight = GetParam();
    Prepare(landingHeight);
    Runner runner = Character({0, 0, 5});
    StartRunning(runner, 0);
    Get<Jump>(runner.entity).Jumper = pad;

    Frame();  // take-off: off the route at once, the tween's first step in the same frame
    EXPECT_FALSE(Has<SplineRef>(runner.entity));
    EXPECT_TRUE(Has<Jump>(runner.entity));
    EXPECT_EQ(runner.view->Animator->State(), Engine::AnimatorState::Jump);

    // 3 units at JumpSpeed 10: 0.3 s, 15 frames of 0.02 s (one frame of slack for rounding).
    Frame(13);
    EXPECT_FALSE(Has<SplineRef>(runner.entity)) << "landed before 0.28 s";
    EXPECT_TRUE(Has<Jump>(runner.entity));
    Frame(2);
    EXPECT_TRUE(OnRouteB(runner)) << "not landed by 0.32 s";
    EXPECT_FALSE(Has<Jump>(runner.entity));
    EXPECT_FLOAT_EQ(runner.body->Position().y, landingHeight);
    EXPECT_NEAR(Get<SplinePosition>(runner.entity).value, 5.0f, 1e-2f);  // z 30 on a route from z 25
    EXPECT_NEAR(Get<SplineRef>(runner.entity).Length, 35.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(UpAndDown, JumpDuration, ::testing::Values(3.0f, -3.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             return std::string(info.param > 0 ? "ThreeUp" : "ThreeDown");
                         });

TEST_F(Jumps, JumpToTheSameHeightCompletesOnTheNextTweenUpdate) {
    Prepare(0);
    Runner runner = Character({0, 0, 5});
    StartRunning(runner, 0);
    Get<Jump>(runner.entity).Jumper = pad;
    Frame();
    EXPECT_TRUE(OnRouteB(runner));
    EXPECT_FALSE(Has<Jump>(runner.entity));
    EXPECT_NEAR(runner.body->Position().z, 30.0f, 1e-4f);
    EXPECT_TRUE(runner.view->Animator->IsTriggerSet("EndJump"));
}

TEST_F(Jumps, ASecondPadEnteredInFlightIsDroppedOnLandingWithoutASecondJump) {
    Prepare(3);
    Pellwick::Jumper& other = MakePad("OtherPad", 200, {0, 3, 50});
    Runner runner = Character({0, 0, 5});
    StartRunning(runner, 0);
    Get<Jump>(runner.entity).Jumper = pad;
    Frame(3);
    Get<Jump>(runner.entity).Jumper = &other;  // as if it touched the other pad in the air
    Frame(20);
    EXPECT_TRUE(OnRouteB(runner));
    EXPECT_FALSE(Has<Jump>(runner.entity));
    EXPECT_NEAR(runner.body->Position().z, 30.0f, 1e-4f);
    Frame(5);
    EXPECT_NEAR(runner.body->Position().z, 30.0f, 1e-4f);
}

TEST_F(Jumps, LandingWhereNoRouteLiesLeavesTheRunnerOffRoute) {
    Prepare(3);
    pad->Finish->SetPosition({0, 3, 100});  // beyond route B's end
    Runner runner = Character({0, 0, 5});
    StartRunning(runner, 10);
    Get<Jump>(runner.entity).Jumper = pad;
    Frame(30);
    EXPECT_FALSE(Has<SplineRef>(runner.entity));
    EXPECT_FALSE(Has<Jump>(runner.entity));
    const Vector3 landed = runner.body->Position();
    Frame(3);
    EXPECT_EQ(runner.body->Position(), landed);
}

TEST_F(Jumps, RunningIntoAPadJumpsOntoTheNextRouteAndRunsOn) {
    Prepare(3, 10);
    Runner runner = Character({0, 0, 2});
    StartRunning(runner, 10);
    Frame(60);  // ~0.8 s to the pad, 0.3 s in the air, then on along route B
    ASSERT_TRUE(OnRouteB(runner));
    EXPECT_FALSE(Has<Jump>(runner.entity));
    EXPECT_GT(Get<SplinePosition>(runner.entity).value, 5.5f);
    EXPECT_NEAR(runner.body->Position().y, 3.0f, 1e-3f);
    EXPECT_GT(runner.body->Position().z, 30.5f);
}

TEST_F(Jumps, PadIgnoresCollidersWithoutACharacterAndStaysArmed) {
    Prepare(3, 10);
    Engine::GameObject& crate = scene.CreateGameObject("Crate");
    crate.GetTransform().SetPosition({0, 0.5f, 30});
    auto& body = crate.AddComponent<Engine::Rigidbody>();
    body.SetKinematic(true);
    crate.AddComponent<Engine::BoxCollider>();
    Frame();
    crate.GetTransform().SetPosition({0, 0.5f, 10});  // into the pad
    Frame(3);
    Runner runner = Character({0, 0, 8});
    StartRunning(runner, 10);
    bool jumped = false;
    for (int i = 0; i < 30 && !jumped; ++i) {
        Frame();
        jumped = Has<Jump>(runner.entity);
    }
    EXPECT_TRUE(jumped);
}

}  // namespace
}  // namespace RunningTests
