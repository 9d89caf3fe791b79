/*
 * Steps a CameraBrain by hand with fixed time steps and compares its transform and field of view
 * with the poses of the virtual cameras it chooses between. The tests cover the choice of camera,
 * the eased blend that follows a switch, the damping of follow cameras, aiming, and the absence of
 * heap allocations. Changes to cameras are made between UpdateBrain calls and take effect in the
 * next one. Blend tests use steps of 0.125 s, which floats hold exactly, so eight steps make one
 * second without rounding.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/engine/SceneManager.h"
#include "support/AllocationCounter.h"

using namespace Engine;

namespace {

// Returns degrees. The absolute value is needed because q and -q are the same rotation, and the
// clamp because rounding can push the dot product above 1, where acos gives NaN. A dot product of
// 0.7071 gives 2 * 45 = 90 degrees.
float AngleBetween(const Quaternion& a, const Quaternion& b) {
    const float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    return 2.0f * std::acos(std::fmin(1.0f, d)) * Rad2Deg;
}

// The members depend on each other in declaration order: the manager creates the scene, and the
// scene creates the brain's object. Reordering them would use a reference before it is bound.
struct CameraScene : ::testing::Test {
    SceneManager manager;
    Scene& scene = manager.CreateScene("cameras");
    CameraBrain& brain = scene.CreateGameObject("Main Camera").AddComponent<CameraBrain>();

    /// A still virtual camera (no targets) at `position` facing `yaw` degrees.
    VirtualCamera& StillCamera(const char* name, const Vector3& position, float yaw, float fov, bool active) {
        GameObject& go = scene.CreateGameObject(name);
        // Set before the component is added, so that a camera meant to start inactive is never
        // live, not even briefly.
        go.SetActive(active);
        go.GetTransform().SetPosition(position);
        go.GetTransform().SetRotation(Euler({0, yaw, 0}));
        VirtualCamera& cam = go.AddComponent<VirtualCamera>();
        cam.FieldOfView = fov;
        return cam;
    }
    void Steps(int n, float dt) {
        for (int i = 0; i < n; ++i) brain.UpdateBrain(dt);
    }
    Vector3 BrainPosition() const { return brain.GetTransform().Position(); }
};

void ExpectPose(const CameraBrain& brain, const CameraPose& pose, float tolerance = 1e-4f) {
    const Transform& t = brain.GetTransform();
    EXPECT_NEAR(glm::length(t.Position() - pose.position), 0.0f, tolerance);
    // The angle needs a wide tolerance because acos is steep near 1: a dot product one float step
    // below 1, about 6e-8, already reads as about 0.04 degrees.
    EXPECT_NEAR(AngleBetween(t.Rotation(), pose.rotation), 0.0f, 0.05f);
    EXPECT_NEAR(brain.FieldOfView(), pose.fieldOfView, tolerance);
}

TEST_F(CameraScene, ActivatingASecondCameraBlendsFromTheOldPoseToTheNewOneAndBack) {
    brain.BlendTime = 1.0f;
    VirtualCamera& a = StillCamera("A", {0, 1, 0}, 0, 60, true);
    VirtualCamera& b = StillCamera("B", {10, 1, 0}, 90, 40, false);

    brain.UpdateBrain(0.125f);  // the first camera is cut to, not blended
    EXPECT_EQ(brain.ActiveCamera(), &a);
    EXPECT_FALSE(brain.IsBlending());
    ExpectPose(brain, a.State());

    b.GetGameObject().SetActive(true);
    // This update starts the blend at fraction 0, so after k more steps of 0.125 s it stands at k
    // / 8.
    brain.UpdateBrain(0.125f);
    EXPECT_EQ(brain.ActiveCamera(), &b);
    EXPECT_TRUE(brain.IsBlending());
    ExpectPose(brain, a.State());  // the switch frame still shows the old pose

    float lastX = BrainPosition().x;
    for (int i = 1; i <= 4; ++i) {
        brain.UpdateBrain(0.125f);
        EXPECT_GT(BrainPosition().x, lastX) << "frame " << i;
        lastX = BrainPosition().x;
        // Two steps in, the fraction is 0.25, where a linear blend from 0 to 10 would be at 2.5.
        if (i == 2) {
            EXPECT_LT(lastX, 2.5f);  // eased in: behind a linear blend a quarter in
        }
    }
    // Halfway through an ease in-out blend: halfway in position, angle and field of view.
    EXPECT_NEAR(BrainPosition().x, 5.0f, 1e-4f);
    // The midpoint of 60 and 40; the expected yaw below is likewise the midpoint of 0 and 90.
    EXPECT_NEAR(brain.FieldOfView(), 50.0f, 1e-4f);
    EXPECT_NEAR(AngleBetween(brain.GetTransform().Rotation(), Euler({0, 45, 0})), 0.0f, 0.05f);

    // Six of the eight steps are done, a fraction of 0.75, where a linear blend would be at 7.5.
    Steps(2, 0.125f);
    EXPECT_GT(BrainPosition().x, 7.5f);  // eased out: ahead of a linear blend three quarters in
    brain.UpdateBrain(0.125f);
    // At 7 / 8 the blend still runs; the eighth step ends it exactly on B's pose.
    EXPECT_TRUE(brain.IsBlending());
    brain.UpdateBrain(0.125f);
    EXPECT_FALSE(brain.IsBlending());
    ExpectPose(brain, b.State());

    b.GetGameObject().SetActive(false);
    brain.UpdateBrain(0.125f);
    EXPECT_EQ(brain.ActiveCamera(), &a);
    // The way back follows the same rule: the switch frame still shows B, and eight more steps
    // reach A.
    ExpectPose(brain, b.State());
    Steps(8, 0.125f);
    EXPECT_FALSE(brain.IsBlending());
    ExpectPose(brain, a.State());
}

TEST_F(CameraScene, TheMostRecentlyActivatedCameraWinsAndSameStepActivationsGoByPriority) {
    VirtualCamera& a = StillCamera("A", {0, 0, 0}, 0, 60, true);
    VirtualCamera& b = StillCamera("B", {1, 0, 0}, 0, 60, false);
    VirtualCamera& c = StillCamera("C", {2, 0, 0}, 0, 60, false);
    VirtualCamera& d = StillCamera("D", {3, 0, 0}, 0, 60, false);
    // A has the highest priority and the earliest activation, so each later win over it shows that
    // recency is compared first.
    a.Priority = 50;
    b.Priority = 0;
    c.Priority = 20;
    d.Priority = 5;
    brain.UpdateBrain(0.02f);
    EXPECT_EQ(brain.ActiveCamera(), &a);

    b.GetGameObject().SetActive(true);  // later beats higher priority
    brain.UpdateBrain(0.02f);
    EXPECT_EQ(brain.ActiveCamera(), &b);

    d.GetGameObject().SetActive(true);  // same step: priority decides, whatever the order
    // D was switched on first but has priority 5 against C's 20, and no update lies between the
    // two activations, so neither counts as the more recent.
    c.GetGameObject().SetActive(true);
    brain.UpdateBrain(0.02f);
    EXPECT_EQ(brain.ActiveCamera(), &c);

    // Switching cameras off walks back through the earlier activations: C gives way to D, then to
    // B, and A with its priority of 50 comes last.
    c.GetGameObject().SetActive(false);
    brain.UpdateBrain(0.02f);
    EXPECT_EQ(brain.ActiveCamera(), &d);
    d.GetGameObject().SetActive(false);
    brain.UpdateBrain(0.02f);
    EXPECT_EQ(brain.ActiveCamera(), &b);

    // A disabled component is not live even on an active object.
    b.SetEnabled(false);
    brain.UpdateBrain(0.02f);
    EXPECT_EQ(brain.ActiveCamera(), &a);
}

TEST_F(CameraScene, ABlendCutShortStartsTheNextFromWhereTheCameraIs) {
    brain.BlendTime = 1.0f;
    VirtualCamera& a = StillCamera("A", {0, 0, 0}, 0, 60, true);
    VirtualCamera& b = StillCamera("B", {10, 0, 0}, 0, 60, false);
    brain.UpdateBrain(0.125f);
    b.GetGameObject().SetActive(true);
    // One step to notice the switch and four to blend, which is 4 / 8 of the way and therefore x =
    // 5.
    Steps(1 + 4, 0.125f);
    const Vector3 midway = BrainPosition();
    ASSERT_NEAR(midway.x, 5.0f, 1e-4f);

    // The destination is destroyed mid-blend: no jump, then a blend back to A.
    Destroy(b.GetGameObject());
    // The destruction is carried out here, between two updates, so the brain finds B gone and not
    // merely inactive.
    manager.RunDestructions(0.0);
    brain.UpdateBrain(0.125f);
    EXPECT_EQ(brain.ActiveCamera(), &a);
    // The new blend starts from the pose last shown, x = 5, and not from B's own pose at x = 10.
    EXPECT_NEAR(glm::length(BrainPosition() - midway), 0.0f, 1e-4f);
    Steps(8, 0.125f);
    EXPECT_FALSE(brain.IsBlending());
    EXPECT_NEAR(glm::length(BrainPosition() - a.State().position), 0.0f, 1e-5f);

    // With every camera gone the brain holds its last pose.
    a.GetTransform().SetPosition({0, 5, 0});
    a.GetGameObject().SetActive(false);
    // A has just moved to y = 5 without an update in between, so a brain that still read A would
    // leave this position.
    const Vector3 held = BrainPosition();
    brain.UpdateBrain(0.125f);
    EXPECT_EQ(brain.ActiveCamera(), nullptr);
    EXPECT_EQ(BrainPosition(), held);
}

TEST_F(CameraScene, FollowDampingClosesEachAxisInItsOwnTimeAndConverges) {
    GameObject& target = scene.CreateGameObject("Runner");
    VirtualCamera& cam = scene.CreateGameObject("Follow").AddComponent<VirtualCamera>();
    cam.Follow = &target.GetTransform();
    cam.Space = FollowSpace::World;
    cam.FollowOffset = {0, 2, -5};
    // Each component is the time in seconds in which the gap on that axis shrinks to 1%.
    cam.Damping = {0.5f, 1.0f, 2.0f};

    // Without this update the camera would first go live after the target had moved, and would
    // start there with no gap to close.
    brain.UpdateBrain(1.0f / 60);  // a newly live camera starts on its target, undamped
    EXPECT_NEAR(glm::length(cam.State().position - Vector3(0, 2, -5)), 0.0f, 1e-5f);

    target.GetTransform().SetPosition({10, 10, 10});
    // The target's (10, 10, 10) plus the offset (0, 2, -5), which world space leaves unturned.
    // Each axis therefore starts with a gap of 10.
    const Vector3 desired(10, 12, 5);
    Steps(30, 1.0f / 60);  // 0.5 s
    const Vector3 residual = desired - cam.State().position;
    EXPECT_NEAR(residual.x, 0.1f, 1e-3f);                        // 1% left after its damping time
    EXPECT_NEAR(residual.y, 10.0f * std::sqrt(0.01f), 1e-3f);    // half its damping time
    // A quarter of the damping time: 0.01 to the power 0.25 is about 0.316, which leaves about
    // 3.16 of the 10 units.
    EXPECT_NEAR(residual.z, 10.0f * std::pow(0.01f, 0.25f), 2e-3f);
    ExpectPose(brain, cam.State());

    // Ten more seconds are five times the slowest damping time, which leaves far less than the
    // tolerance on each axis.
    Steps(600, 1.0f / 60);
    EXPECT_NEAR(glm::length(desired - cam.State().position), 0.0f, 1e-3f);
}

TEST(Damping, IsIndependentOfTheFrameRate) {
    struct Case {
        float dt;
        int frames;
    };
    // Each case covers half a second: 15 frames of 1/30 s, 60 of 1/120 s, or one of 0.5 s.
    const Case cases[] = {{1.0f / 30, 15}, {1.0f / 120, 60}, {0.5f, 1}};
    for (const Case& c : cases) {
        float remaining = 1.0f;
        // The fraction applies to what is still left, so the remainders multiply. Over 0.5 s with
        // a damping time of 1 s they must come to 0.01 to the power 0.5, which is 0.1, however the
        // time is divided.
        for (int i = 0; i < c.frames; ++i) remaining -= remaining * DampingFraction(c.dt, 1.0f);
        EXPECT_NEAR(remaining, std::sqrt(0.01f), 1e-4f) << "dt " << c.dt;
    }
    // A damping time of zero closes the whole gap at once, and the exact comparison also rules out
    // a NaN from a division by it. A time step of zero must move nothing.
    EXPECT_EQ(DampingFraction(0.016f, 0.0f), 1.0f);
    EXPECT_EQ(DampingFraction(0.0f, 1.0f), 0.0f);
}

TEST_F(CameraScene, OffsetInTargetSpaceTurnsWithTheTargetAndLookAtAims) {
    GameObject& target = scene.CreateGameObject("Runner");
    target.GetTransform().SetPosition({1, 0, 1});
    target.GetTransform().SetRotation(Euler({30, 90, 0}));  // heading +X, pitched
    VirtualCamera& cam = scene.CreateGameObject("Follow").AddComponent<VirtualCamera>();
    cam.Follow = &target.GetTransform();
    cam.LookAt = &target.GetTransform();
    cam.FollowOffset = {0, 0, -5};
    cam.LookAtOffset = {0, 0, 0};
    // With no damping each update lands on its goal, so the cases can share one camera without
    // carrying over a remainder.
    cam.Damping = {0, 0, 0};
    cam.LookAtDamping = 0;

    struct Case {
        FollowSpace space;
        Vector3 expected;
    };
    const Quaternion full = Euler({30, 90, 0});
    // World adds the offset as it is: (1, 0, 1) + (0, 0, -5). TargetHeading turns it by the yaw
    // only, so five units behind a target heading +X is (-4, 0, 1), level with it. Target applies
    // the pitch too, which takes the camera off that level.
    const Case cases[] = {
        {FollowSpace::World, Vector3(1, 0, -4)},
        {FollowSpace::TargetHeading, Vector3(-4, 0, 1)},
        {FollowSpace::Target, Vector3(1, 0, 1) + full * Vector3(0, 0, -5)},
    };
    for (const Case& c : cases) {
        cam.Space = c.space;
        brain.UpdateBrain(0.02f);
        const CameraPose pose = cam.State();
        EXPECT_NEAR(glm::length(pose.position - c.expected), 0.0f, 1e-4f) << static_cast<int>(c.space);
        const Vector3 forward = pose.rotation * Vectors::Forward;
        // Two unit vectors have a dot product of 1 only when they point the same way, so this
        // checks the aim without fixing the roll.
        EXPECT_NEAR(glm::dot(forward, Normalized(Vector3(1, 0, 1) - pose.position)), 1.0f, 1e-4f);
    }
}

TEST_F(CameraScene, TheFrameHookUpdatesLiveBrainsOnly) {
    VirtualCamera& a = StillCamera("A", {4, 5, 6}, 0, 45, true);
    CameraBrain& spare = scene.CreateGameObject("Spare Camera").AddComponent<CameraBrain>();
    spare.SetEnabled(false);
    CameraBrain::FrameHook().UpdateCameras(0.02f);
    ExpectPose(brain, a.State());
    // The exact origin shows that the hook never wrote to the disabled brain's transform.
    EXPECT_EQ(spare.GetTransform().Position(), Vector3(0, 0, 0));
    EXPECT_EQ(spare.ActiveCamera(), nullptr);
}

TEST_F(CameraScene, SteadyStateUpdatesAndBlendsDoNotAllocate) {
    GameObject& runner = scene.CreateGameObject("Runner");
    VirtualCamera& run = scene.CreateGameObject("Run").AddComponent<VirtualCamera>();
    run.Follow = &runner.GetTransform();
    run.LookAt = &runner.GetTransform();
    VirtualCamera& final = StillCamera("Final", {0, 3, 20}, 180, 40, false);
    final.LookAt = &runner.GetTransform();
    // Runs before counting begins, so storage set up by the first update is not held against the
    // steady state.
    brain.UpdateBrain(0.02f);

    std::uint64_t allocations = 0;
    for (int i = 0; i < 200; ++i) {
        runner.GetTransform().SetPosition({0, 0, 0.1f * static_cast<float>(i)});
        // The two switches put a blend in each direction inside the counted range.
        if (i == 50) final.GetGameObject().SetActive(true);
        if (i == 120) final.GetGameObject().SetActive(false);
        // The count is read right around the update, so allocations made by moving or activating
        // objects stay out of the sum.
        const std::uint64_t before = Testing::AllocationCount();
        brain.UpdateBrain(0.02f);
        allocations += Testing::AllocationCount() - before;
    }
    EXPECT_EQ(brain.ActiveCamera(), &run);
    EXPECT_EQ(allocations, 0u);
}

}  // namespace
