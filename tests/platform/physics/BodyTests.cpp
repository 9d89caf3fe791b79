/*
 * Checks how rigid bodies move under gravity, forces, flags and direct writes to their transforms,
 * and which physics world a scene's colliders belong to. Most tests build objects through the
 * PhysicsScene fixture, advance in fixed steps of 0.02 s and compare positions or velocities with
 * hand-worked values. Gravity is a global setting, so each test that turns it off puts it back at
 * its end for the tests that follow. The two PhysicsScenes tests make their own SceneManager,
 * because they are about scenes opening and closing.
 */
#include "PhysicsFixture.h"

namespace PhysicsTests {
namespace {

using Bodies = PhysicsScene;

// The crate's bottom starts 2.5 above the floor, so it lands after about 0.7 s. The turn about y
// leaves its bottom face flat, so it should settle without sliding or tipping, with its centre
// half a side above the floor.
TEST_F(Bodies, ABoxFallsAndRestsOnTheFloor) {
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});  // top at y = 0
    GameObject& crate = Object("crate", {0.3f, 3, -0.2f});
    crate.GetTransform().SetRotation(Euler({0, 30, 0}));
    auto& body = crate.AddComponent<Rigidbody>();
    crate.AddComponent<BoxCollider>();
    Run(0.5f);
    // Free fall for 0.5 s covers about 1.2 units, which takes the crate from 3 to roughly 1.8.
    EXPECT_LT(crate.GetTransform().Position().y, 2.0f);  // falling, the transform follows
    Run(3.5f);
    const Vector3 p = crate.GetTransform().Position();
    EXPECT_NEAR(p.y, 0.5f, 0.02f);
    EXPECT_NEAR(p.x, 0.3f, 0.02f);
    EXPECT_NEAR(p.z, -0.2f, 0.02f);
    EXPECT_LT(glm::length(body.Velocity()), 0.05f);
    EXPECT_LT(glm::length(body.AngularVelocity()), 0.05f);
}

// Impulse and Force are divided by the mass, the other two are not; Force and Acceleration are
// scaled by the step, the other two are not. With mass 2 and steps of 0.02 s the four rows give 3,
// 6, 100 / 2 * 0.02 = 1 and 100 * 0.02 = 2.
TEST_F(Bodies, ForceModesChangeVelocityAsTheirUnitsSay) {
    Physics::SetGravity({0, 0, 0});
    struct Case {
        ForceMode mode;
        Vector3 push;
        float mass;
        float expectedVx;
    } cases[] = {
        {ForceMode::Impulse, {6, 0, 0}, 2.0f, 3.0f},
        {ForceMode::VelocityChange, {6, 0, 0}, 2.0f, 6.0f},
        {ForceMode::Force, {100, 0, 0}, 2.0f, 100.0f / 2.0f * Physics::kFixedTimeStep},
        {ForceMode::Acceleration, {100, 0, 0}, 2.0f, 100.0f * Physics::kFixedTimeStep},
    };
    for (const Case& c : cases) {
        GameObject& go = Object("thing", {0, 0, 0});
        auto& body = go.AddComponent<Rigidbody>();
        go.AddComponent<SphereCollider>();
        body.SetMass(c.mass);
        body.AddForce(c.push, c.mode);
        Step();
        // The mode is printed as a number so that a failure tells which row it came from.
        EXPECT_NEAR(body.Velocity().x, c.expectedVx, 1e-3f) << static_cast<int>(c.mode);
        // A force lasts one step only.
        Step();
        EXPECT_NEAR(body.Velocity().x, c.expectedVx, 1e-3f) << static_cast<int>(c.mode);
        // Removed at once, since the next case puts its sphere at the same spot and the two would
        // push each other apart.
        manager.DestroyImmediate(go);
    }
    Physics::SetGravity({0, -9.81f, 0});
}

// Two ways to hang in the air: one body only ignores gravity, the other is kinematic and ignores
// forces too. They stand 3 units apart so that they never touch.
TEST_F(Bodies, GravityFlagAndKinematicFlagKeepABodyInPlace) {
    GameObject& floating = Object("floating", {0, 5, 0});
    floating.AddComponent<Rigidbody>().SetUseGravity(false);
    floating.AddComponent<SphereCollider>();
    GameObject& held = Object("held", {3, 5, 0});
    auto& heldBody = held.AddComponent<Rigidbody>();
    heldBody.SetKinematic(true);
    held.AddComponent<SphereCollider>();
    held.GetComponent<Rigidbody>()->AddForce({0, 1000, 0}, ForceMode::Impulse);  // ignored
    Run(1.0f);
    EXPECT_NEAR(floating.GetTransform().Position().y, 5.0f, 1e-4f);
    EXPECT_NEAR(held.GetTransform().Position().y, 5.0f, 1e-4f);
    // Turned dynamic, the body must simply fall, about 1.2 units in 0.5 s. Had the ignored impulse
    // been stored for later, it would shoot upwards instead.
    heldBody.SetKinematic(false);
    Run(0.5f);
    EXPECT_LT(held.GetTransform().Position().y, 4.0f);
}

// The second push acts one unit to the side of the centre, so it would spin a free body. Its
// linear part must still get through: an impulse of 10 gives the body a speed of 10.
TEST_F(Bodies, FrozenRotationIgnoresTorque) {
    GameObject& go = Object("player", {0, 10, 0});
    auto& body = go.AddComponent<Rigidbody>();
    go.AddComponent<CapsuleCollider>();
    body.SetUseGravity(false);
    body.SetFreezeRotation(true);
    body.AddTorque({5, 5, 5}, ForceMode::Impulse);
    body.AddForceAtPosition({0, 0, 10}, {1, 10, 0}, ForceMode::Impulse);
    Step(10);
    EXPECT_LT(glm::length(body.AngularVelocity()), 1e-5f);
    // The dot product of two unit quaternions is 1 when they are the same rotation, so this says
    // that the object has not turned.
    EXPECT_GT(glm::dot(IdentityRotation(), go.GetTransform().Rotation()), 0.99999f);
    EXPECT_NEAR(body.Velocity().z, 10.0f, 1e-3f);
}

TEST_F(Bodies, AKinematicBodyMovedByItsTransformPushesADynamicOne) {
    Physics::SetGravity({0, 0, 0});
    GameObject& pusher = Object("pusher", {0, 0, 0});
    pusher.AddComponent<Rigidbody>().SetKinematic(true);
    pusher.AddComponent<BoxCollider>();
    GameObject& ball = Object("ball", {0, 0, 1.6f});
    ball.AddComponent<Rigidbody>();
    ball.AddComponent<SphereCollider>();
    for (int i = 1; i <= 25; ++i) {
        // One small move before each step, so that the physics sees a body travelling at 2.5 units
        // a second rather than a single jump.
        pusher.GetTransform().SetPosition({0, 0, 0.05f * static_cast<float>(i)});
        Step();
    }
    EXPECT_GT(ball.GetTransform().Position().z, 2.2f);
    Physics::SetGravity({0, -9.81f, 0});
}

// Mass is shared out by volume: a unit box at x = -1 and a box of volume 8 at x = 1, both relative
// to the body, balance at (-1 + 8) / 9 = 0.78.
TEST_F(Bodies, CentreOfMassFollowsTheCollidersAndIsRecomputedOnRequest) {
    GameObject& root = Object("root", {10, 0, 0});
    auto& body = root.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    GameObject& left = Object("left", {9, 0, 0}, &root.GetTransform());
    left.AddComponent<BoxCollider>();
    GameObject& right = Object("right", {11, 0, 0}, &root.GetTransform());
    right.AddComponent<BoxCollider>().SetSize({2, 2, 2});  // eight times the volume
    Step();
    EXPECT_NEAR(body.CenterOfMass().x, (-1.0f * 1 + 1.0f * 8) / 9.0f, 1e-4f);
    EXPECT_EQ(body.AttachedColliders().size(), 2u);

    // Fixed by hand, it stays put while colliders change...
    body.SetCenterOfMass({0, 0.5f, 0});
    // Destroy alone does not finish the job here; running the destructions and then a step lets
    // the body see that the collider is gone.
    Destroy(right);
    manager.RunDestructions(0);
    Step();
    EXPECT_EQ(body.AttachedColliders().size(), 1u);
    EXPECT_NEAR(body.CenterOfMass().y, 0.5f, 1e-6f);
    // ...until it is recomputed from what is left.
    body.ResetCenterOfMass();
    EXPECT_NEAR(body.CenterOfMass().x, -1.0f, 1e-4f);
    EXPECT_NEAR(body.CenterOfMass().y, 0.0f, 1e-4f);
    // The remaining box sits at x = -1 in the body's space, and the body is at 10, which makes 9
    // in the world.
    EXPECT_NEAR(body.WorldCenterOfMass().x, 9.0f, 1e-4f);
    // The object itself did not move when its centre of mass did.
    Step(5);
    EXPECT_NEAR(root.GetTransform().Position().x, 10.0f, 1e-4f);
}

// The collider is centred 2 units along x from the object, so the centre of mass and the object's
// origin are different points. A push along z at the origin has a lever arm along x, which turns
// the body about y.
TEST_F(Bodies, AnImpulseOffTheCentreOfMassSpinsTheBody) {
    GameObject& root = Object("root", {0, 0, 0});
    auto& body = root.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    root.AddComponent<BoxCollider>().SetCenter({2, 0, 0});
    Step();
    // Pushing at the centre of mass does not turn it; pushing at the object's origin does.
    body.AddForceAtPosition({0, 0, 1}, body.WorldCenterOfMass(), ForceMode::Impulse);
    Step();
    EXPECT_LT(glm::length(body.AngularVelocity()), 1e-4f);
    body.AddForceAtPosition({0, 0, 1}, {0, 0, 0}, ForceMode::Impulse);
    Step();
    EXPECT_GT(std::fabs(body.AngularVelocity().y), 0.1f);
}

// If the parent's motion were passed down, the bone would also have moved 1 along x. It has to end
// at x = 0 although its transform is a child of the moving root.
TEST_F(Bodies, ABodyUnderAnotherBodyKeepsItsOwnMotion) {
    // A ragdoll: bodies on bones nested under a body on the root.
    Physics::SetGravity({0, 0, 0});
    GameObject& root = Object("root", {0, 0, 0});
    auto& rootBody = root.AddComponent<Rigidbody>();
    root.AddComponent<SphereCollider>();
    GameObject& bone = Object("bone", {0, 0, 5}, &root.GetTransform());
    auto& boneBody = bone.AddComponent<Rigidbody>();
    bone.AddComponent<SphereCollider>();
    rootBody.SetVelocity({1, 0, 0});
    boneBody.SetVelocity({0, 1, 0});
    Run(1.0f);
    EXPECT_NEAR(root.GetTransform().Position().x, 1.0f, 1e-3f);
    const Vector3 b = bone.GetTransform().Position();
    EXPECT_NEAR(b.x, 0.0f, 1e-3f);
    EXPECT_NEAR(b.y, 1.0f, 1e-3f);
    EXPECT_NEAR(b.z, 5.0f, 1e-3f);
    Physics::SetGravity({0, -9.81f, 0});
}

TEST_F(Bodies, WritingADynamicBodysTransformTeleportsIt) {
    Physics::SetGravity({0, 0, 0});
    GameObject& go = Object("thing", {0, 0, 0});
    auto& body = go.AddComponent<Rigidbody>();
    go.AddComponent<SphereCollider>();
    body.SetVelocity({0, 0, 1});
    Step(10);
    go.GetTransform().SetPosition({5, 0, 0});
    Step(10);
    const Vector3 p = go.GetTransform().Position();
    EXPECT_NEAR(p.x, 5.0f, 1e-4f);
    EXPECT_NEAR(p.z, 0.2f, 1e-3f);  // 10 steps at 1 unit/s after the jump: the velocity is kept
    Physics::SetGravity({0, -9.81f, 0});
}

// Counts are compared with the number found at the start, because other tests in the same process
// may have left worlds behind.
TEST(PhysicsScenes, EachSceneHasAWorldThatGoesWithIt) {
    Physics::Simulate(Physics::kFixedTimeStep);  // earlier tests' worlds go
    const std::size_t before = Physics::WorldCount();
    SceneManager manager;
    Scene& level = manager.CreateScene("level");
    Scene& extra = manager.CreateScene("extra");
    GameObject& a = level.CreateGameObject("a");
    a.AddComponent<BoxCollider>();
    GameObject& b = extra.CreateGameObject("b");
    b.AddComponent<BoxCollider>();
    // No step has run since the colliders were added, so adding one is enough to give its scene a
    // world.
    EXPECT_NE(a.GetComponent<BoxCollider>()->World(), b.GetComponent<BoxCollider>()->World());
    EXPECT_EQ(Physics::WorldCount(), before + 2);
    manager.CloseScenes();
    // Closing the scenes is followed by one step before counting, as at the top of the test: that
    // is when the worlds of closed scenes go.
    Physics::Simulate(Physics::kFixedTimeStep);
    EXPECT_EQ(Physics::WorldCount(), before);
}

// A kept object has to change worlds as levels come and go; otherwise it could never touch
// anything in the level that is open.
TEST(PhysicsScenes, ObjectsKeptAcrossLoadsMeetTheActiveScene) {
    SceneManager manager;
    Scene& level = manager.CreateScene("level");
    GameObject& keeper = level.CreateGameObject("keeper");
    auto& body = keeper.AddComponent<Rigidbody>();
    body.SetKinematic(true);
    keeper.AddComponent<BoxCollider>();
    manager.DontDestroyOnLoad(keeper);
    manager.CloseScenes();
    Physics::Simulate(Physics::kFixedTimeStep);  // no level open: it has a world of its own
    ASSERT_NE(body.World(), nullptr);
    EXPECT_EQ(body.World()->GetScene(), &manager.PersistentScene());

    Scene& next = manager.CreateScene("next");
    GameObject& gate = next.CreateGameObject("gate");
    gate.GetTransform().SetPosition({0, 0, 3});
    gate.AddComponent<BoxCollider>().SetTrigger(true);
    auto& log = gate.AddComponent<TriggerLog>();
    Physics::Simulate(Physics::kFixedTimeStep);
    // One step after the new scene was made, the body has moved from the persistent scene's world
    // into that scene's world.
    EXPECT_EQ(body.World(), &Physics::WorldOf(next));
    // Until now the keeper stood at the origin, 3 units short of the gate, so the single logged
    // entry comes from this move.
    keeper.GetTransform().SetPosition({0, 0, 3});
    Physics::Simulate(Physics::kFixedTimeStep);
    EXPECT_EQ(log.entered, std::vector<std::string>{"keeper"});
}

}  // namespace
}  // namespace PhysicsTests
