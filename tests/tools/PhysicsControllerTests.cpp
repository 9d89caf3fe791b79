// The demo player's movement step by step on a small fixture: a floor, a body with the controller
// and a feet trigger.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsFrameHook.h"
#include "platform/physics/PrimitiveColliders.h"
#include "platform/physics/Rigidbody.h"
#include "support/VectorExpect.h"
#include "tools/GroundColliderScript.h"
#include "tools/PhysicsController.h"

namespace ToolsTest {
namespace {

using Engine::Vector3;
using Orvan::Demo::GroundColliderScript;
using Orvan::Demo::PhysicsController;

// The tests expect this much gravity from the controller itself: a step of 0.1 s takes 0.981 off
// the vertical speed.
constexpr float kG = 9.81f;

// A test either calls Step with a time of its own, to check the arithmetic of one step without
// simulating, or ticks the runtime, where physics and contacts take part. Members are built in the
// order they are declared, so the runtime has to precede the scene, and the player its two
// children.
struct ControllerFixture : ::testing::Test {
    Engine::Runtime runtime;
    Engine::PhysicsFrameHook physics;
    Engine::Scene& scene = runtime.Scenes().CreateScene("controller");
    Engine::GameObject& floor = scene.CreateGameObject("Floor");
    Engine::GameObject& player = scene.CreateGameObject("Player");
    Engine::GameObject& eye = scene.CreateGameObject("Eye", &player.GetTransform());
    Engine::GameObject& feet = scene.CreateGameObject("Feet", &player.GetTransform());
    Engine::Rigidbody* body = nullptr;
    GroundColliderScript* ground = nullptr;
    PhysicsController* controller = nullptr;

    ControllerFixture() {
        runtime.SetPhysicsHook(&physics);
        // The floor is 1 thick with its middle at -0.5, which puts its top at y = 0, so heights
        // can be read directly.
        floor.GetTransform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<Engine::BoxCollider>().SetSize({40, 1, 40});
        body = &player.AddComponent<Engine::Rigidbody>();
        // The controller adds gravity to its own velocity; with the body's gravity on as well the
        // player would be pulled twice.
        body->SetUseGravity(false);
        auto& capsule = player.AddComponent<Engine::CapsuleCollider>();
        capsule.SetRadius(0.35f);
        capsule.SetHeight(1.8f);
        eye.GetTransform().SetLocalPosition({0, 0.65f, 0});
        // The capsule is 1.8 high about the player's origin, so its lowest point is at -0.9. The
        // trigger there reaches 0.1 below and 0.1 above it and so overlaps the floor when the
        // player stands.
        feet.GetTransform().SetLocalPosition({0, -0.9f, 0});
        auto& trigger = feet.AddComponent<Engine::BoxCollider>();
        trigger.SetSize({0.5f, 0.2f, 0.5f});
        trigger.SetTrigger(true);
        ground = &feet.AddComponent<GroundColliderScript>();
        controller = &player.AddComponent<PhysicsController>();
        controller->_groundCollider = ground;
        controller->_cameraTransform = &eye.GetTransform();
        // Both drags start at zero, so a test sees no slowing but the one it sets itself.
        controller->_dragOnGround = 0.0f;
        controller->_dragInAir = 0.0f;
    }
    void Stand() {
        // At 0.9 the capsule just touches the floor; the ticks let the feet trigger report the
        // contact that IsGrounded depends on.
        player.GetTransform().SetPosition({0, 0.9f, 0});
        for (int i = 0; i < 4; ++i) runtime.Tick();
        ASSERT_TRUE(controller->IsGrounded());
    }
    void Fly() {
        // High enough to stay in the air through the four ticks, which also let a contact left
        // from Stand end.
        player.GetTransform().SetPosition({0, 30, 0});
        for (int i = 0; i < 4; ++i) runtime.Tick();
        ASSERT_FALSE(controller->IsGrounded());
    }
};

TEST_F(ControllerFixture, GroundStopsTheFallThenGravityAndGroundDragApplyToAllOfTheVelocity) {
    Stand();
    controller->_dragOnGround = 5.0f;
    controller->SetVelocity({4, -3, 2});
    // Traced: (4, -3, 2) loses its fall and becomes (4, 0, 2), gravity makes it (4, -0.981, 2),
    // and the drag factor 1 - 5 * 0.1 = 0.5 leaves (2, -0.4905, 1).
    controller->Step(0.1f);
    // The fall is taken away, one step of gravity added, then half of everything dragged off.
    Engine::Testing::ExpectNear(controller->Velocity(), Vector3(2, -kG * 0.1f * 0.5f, 1), 1e-4f);
    EXPECT_EQ(controller->NotGroundedTimer(), 0.0f);
    Engine::Testing::ExpectNear(body->Velocity(), controller->Velocity(), 1e-4f);
}

TEST_F(ControllerFixture, AirDragSlowsOnlyTheHorizontalPartAndTheAirTimeCounts) {
    Fly();
    controller->_dragInAir = 2.0f;
    controller->SetVelocity({4, 1, 2});
    // The timer has been running since Fly, so the test checks what the step adds and not the
    // total.
    const float before = controller->NotGroundedTimer();
    // The drag factor is 1 - 2 * 0.1 = 0.8, turning 4 into 3.2 and 2 into 1.6, while the vertical
    // 1 loses nothing but gravity's 0.981.
    controller->Step(0.1f);
    Engine::Testing::ExpectNear(controller->Velocity(), Vector3(3.2f, 1 - kG * 0.1f, 1.6f), 1e-4f);
    EXPECT_NEAR(controller->NotGroundedTimer(), before + 0.1f, 1e-6f);
}

TEST_F(ControllerFixture, TheHorizontalSpeedIsClampedKeepingTheVerticalPart) {
    Fly();
    controller->SetVelocity({30, 5, 40});
    controller->Step(0.1f);
    const Vector3 v = controller->Velocity();
    // The horizontal speed going in is 50, from 30 and 40. It is scaled as a whole, which is why x
    // / z stays at 30 / 40 = 0.75.
    EXPECT_NEAR(std::hypot(v.x, v.z), controller->_maximumXZVelocity, 1e-4f);
    EXPECT_NEAR(v.x / v.z, 0.75f, 1e-5f) << "same direction";
    EXPECT_NEAR(v.y, 5 - kG * 0.1f, 1e-4f);
}

TEST_F(ControllerFixture, MovementFollowsTheHeadingAndOnlyOnTheGroundUnlessAllowed) {
    Stand();
    player.GetTransform().SetRotation(Engine::Euler({0, 90, 0}));  // facing +X
    controller->Movement = {0, 0, 1};
    controller->_acceleration = 10.0f;
    controller->Step(0.1f);
    // Forward input on a body turned to +X gives 10 * 0.1 = 1 along X and nothing along Z.
    EXPECT_NEAR(controller->Velocity().x, 1.0f, 1e-4f);
    EXPECT_NEAR(controller->Velocity().z, 0.0f, 1e-4f);

    Fly();
    // Clears the speed gained on the ground; with no drag it would still be there and look like
    // steering.
    controller->SetVelocity({0, 0, 0});
    controller->Step(0.1f);
    EXPECT_NEAR(controller->Velocity().x, 0.0f, 1e-5f) << "no steering in the air";
    controller->_canMoveInAir = true;
    controller->Step(0.1f);
    EXPECT_NEAR(controller->Velocity().x, 1.0f, 1e-4f);
}

TEST_F(ControllerFixture, AimTurnsTheBodyAboutTheVerticalAndTiltsTheCamera) {
    Stand();
    controller->Aim = {2, 0, -1.5f};
    controller->Step(1.0f / 60.0f);
    EXPECT_NEAR(player.GetTransform().EulerAnglesWorld().y, 12.0f, 1e-3f);
    // The tilt is -6 degrees, which the added 360 and the remainder turn into 354.
    EXPECT_NEAR(std::fmod(eye.GetTransform().LocalEulerAngles().x + 360.0f, 360.0f), 354.0f, 1e-3f);
}

TEST_F(ControllerFixture, AJumpReachesItsHeight) {
    Stand();
    for (int i = 0; i < 30; ++i) runtime.Tick();  // settled on the floor
    // Measured after settling, so that the jump height is not mixed with the last bit of sinking
    // or rising onto the floor.
    const float standing = player.GetTransform().Position().y;
    controller->Jump = true;
    float peak = standing;
    bool jumped = false;
    for (int i = 0; i < 120; ++i) {
        runtime.Tick();
        // Remembered across the frames, because the jump is over again by the end of the loop.
        jumped = jumped || controller->IsJumping();
        peak = std::max(peak, player.GetTransform().Position().y);
    }
    EXPECT_TRUE(jumped);
    EXPECT_FALSE(controller->Jump) << "the request is used up";
    EXPECT_NEAR(peak - standing, controller->_jumpHeight, 0.12f * controller->_jumpHeight);
    EXPECT_NEAR(player.GetTransform().Position().y, standing, 0.05f) << "and lands";
    EXPECT_FALSE(controller->IsJumping());
}

TEST_F(ControllerFixture, TheGroundListSkipsThePlayerItselfAndForgetsDestroyedGround) {
    Stand();
    ASSERT_EQ(ground->Touching().size(), 1u) << "the floor, not the player's own capsule";
    EXPECT_EQ(ground->Touching()[0].Get(), floor.GetComponent<Engine::BoxCollider>());
    Engine::Destroy(floor);
    // The destruction takes effect during this frame; the ground list then has to drop the dead
    // collider without an exit message.
    runtime.Tick();
    EXPECT_FALSE(controller->IsGrounded()) << "a destroyed floor sends no exit but holds nobody up";
}

TEST_F(ControllerFixture, DistanceFromGroundIsStraightDownOrInfinity) {
    player.GetTransform().SetPosition({0, 5, 0});
    // Hands the new position to the physics engine without a tick, which would let the player
    // start to fall.
    Engine::Physics::SyncTransforms();
    // The distance counts from the player's origin at y = 5, not from the soles 0.9 lower.
    EXPECT_NEAR(controller->GetDistanceFromGround(), 5.0f, 1e-3f);
    controller->_mapLayerMask = Engine::LayerMask{1u << 9};  // a layer the floor is not on
    EXPECT_EQ(controller->GetDistanceFromGround(), Engine::Physics::kInfinity);
}

}  // namespace
}  // namespace ToolsTest
