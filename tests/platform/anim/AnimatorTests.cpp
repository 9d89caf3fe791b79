/*
 * Tests the character Animator on a seven-bone rig by stepping it at a fixed frame length and
 * measuring bone angles. Bool parameters choose between idle, running and flying, while triggers
 * start one-time actions such as a jump, a stumble or a death. A parameter takes effect in the
 * next step, so the tests set it, step, and then read the state or pose. Further tests cover
 * cross-fading, scaled game time, a rig with most bones missing, and stepping without allocations.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "platform/anim/Animator.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "support/AllocationCounter.h"

using namespace Engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// Pitch of a bone in degrees from its local rotation: how far its rest direction `axis` has
/// turned about X (positive leans up-pointing bones forward, swings down-pointing ones back).
float Pitch(const Transform& bone, const Vector3& axis) {
    const Vector3 d = bone.LocalRotation() * axis;
    // Both branches read 0 for a bone at rest; without the sign change a hanging leg at rest would
    // read 180. An up bone tipped to +Z gives 90, and a down bone swung to -Z gives 90 as well.
    // Sideways tilt (X) is ignored.
    return axis.y < 0 ? std::atan2(-d.z, -d.y) * Rad2Deg : std::atan2(d.z, d.y) * Rad2Deg;
}

// A rig standing with its hips at height 1. The initialisers run in declaration order, so a parent
// bone must be declared above its children, and the animator is added once the bones exist.
struct CharacterRig : ::testing::Test {
    SceneManager manager;
    Scene& scene = manager.CreateScene("rig");
    GameObject& root = scene.CreateGameObject("Character");
    Transform* hips = Add("Hips", root.GetTransform(), {0, 1, 0});
    Transform* spine = Add("Spine", *hips, {0, 0.2f, 0});
    Transform* head = Add("Head", *spine, {0, 0.5f, 0});
    Transform* leftArm = Add("LeftArm", *spine, {-0.3f, 0.4f, 0});
    Transform* rightArm = Add("RightArm", *spine, {0.3f, 0.4f, 0});
    Transform* leftLeg = Add("LeftLeg", *hips, {-0.15f, -0.1f, 0});
    Transform* rightLeg = Add("RightLeg", *hips, {0.15f, -0.1f, 0});
    Animator& animator = root.AddComponent<Animator>();

    Transform* Add(const char* name, Transform& parent, const Vector3& position) {
        GameObject& go = scene.CreateGameObject(name, &parent);
        go.GetTransform().SetLocalPosition(position);
        // Its name starts with the bone's name, as in "HipsMesh", so a binding that matched only
        // the beginning of names could pick the wrong object.
        scene.CreateGameObject(std::string(name) + "Mesh", &go.GetTransform());  // a non-bone child
        return &go.GetTransform();
    }
    void Play(float seconds) {
        // Rounds because the division can land just under a whole number, and a plain cast would
        // then lose a frame: 0.5 s must give 30 steps.
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i) animator.Step(kFrame);
    }
    /// Peak-to-peak swing of a leg over `seconds`.
    float LegSwing(const Transform& leg, float seconds) {
        // The start values lie outside the range of possible angles, so the first sample replaces
        // both.
        float lo = 1e9f, hi = -1e9f;
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i) {
            animator.Step(kFrame);
            const float p = Pitch(leg, Vectors::Down);
            lo = std::min(lo, p);
            hi = std::max(hi, p);
        }
        return hi - lo;
    }
    void Fire(std::initializer_list<std::string_view> triggers) {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        for (std::string_view t : triggers) ASSERT_TRUE(animator.SetTrigger(t)) << t;
    }
};

TEST_F(CharacterRig, BindsTheBonesByNameAtAnyDepth) {
    EXPECT_EQ(animator.BoneTransform(Bone::Hips), hips);
    EXPECT_EQ(animator.BoneTransform(Bone::Head), head);
    EXPECT_EQ(animator.BoneTransform(Bone::RightLeg), rightLeg);
}

TEST_F(CharacterRig, BoolParametersSwitchBetweenIdleRunAndFlyPoses) {
    Play(0.5f);
    EXPECT_EQ(animator.State(), AnimatorState::Idle);
    // Idle may move the legs a little, hence a limit of 2 degrees instead of an exact zero.
    EXPECT_LT(LegSwing(*leftLeg, 1.5f), 2.0f);
    EXPECT_NEAR(Pitch(*spine, Vectors::Up), 0.0f, 2.0f);

    EXPECT_TRUE(animator.SetBool("Run", true));
    EXPECT_TRUE(animator.GetBool("Run"));
    Play(0.3f);
    EXPECT_EQ(animator.State(), AnimatorState::Run);
    // One divided by the cycle rate is the length of a full run cycle, so the sample contains both
    // the foremost and the rearmost position of the leg.
    EXPECT_GT(LegSwing(*leftLeg, 1.0f / animator.RunCycleRate), 60.0f);
    EXPECT_GT(LegSwing(*rightLeg, 1.0f / animator.RunCycleRate), 60.0f);
    EXPECT_GT(Pitch(*spine, Vectors::Up), 8.0f);  // leaning into the run
    EXPECT_GT(hips->LocalPosition().y, 0.95f);

    EXPECT_TRUE(animator.SetBool("Fly", true));  // flying wins over running
    Play(0.3f);
    EXPECT_EQ(animator.State(), AnimatorState::Fly);
    EXPECT_GT(Pitch(*hips, Vectors::Up), 60.0f);

    // Run is still set at this point, so both flags have to be cleared for the character to return
    // to idle.
    animator.SetBool("Fly", false);
    animator.SetBool("Run", false);
    Play(0.3f);
    EXPECT_EQ(animator.State(), AnimatorState::Idle);
    EXPECT_LT(LegSwing(*leftLeg, 1.5f), 2.0f);

    // An unknown name is refused and stores nothing: reading it back gives false.
    EXPECT_FALSE(animator.SetBool("Walk", true));
    EXPECT_FALSE(animator.GetBool("Walk"));
}

TEST_F(CharacterRig, ParameterNamesComeFromTheFields) {
    animator.RunBool = "IsRunning";
    animator.HeadStrikeTrigger = "Bonk";
    // Once the field is changed, the former default name no longer matches anything.
    EXPECT_FALSE(animator.SetBool("Run", true));
    EXPECT_TRUE(animator.SetBool("IsRunning", true));
    EXPECT_FALSE(animator.SetTrigger("HeadStrike"));
    EXPECT_TRUE(animator.SetTrigger("Bonk"));
    animator.Step(kFrame);
    EXPECT_EQ(animator.State(), AnimatorState::HeadStrike);
    animator.RunBool.clear();  // an empty name is no parameter, not a match for ""
    EXPECT_FALSE(animator.SetBool("", true));
}

TEST_F(CharacterRig, ATriggerFiresOnceAndIsConsumed) {
    animator.SetBool("Run", true);
    Play(0.5f);
    // Firing the same trigger twice before a step must count as one. The 120 frames of running
    // checked below would show a second strike if it had been queued.
    Fire({"HeadStrike", "HeadStrike"});
    EXPECT_TRUE(animator.IsTriggerSet("HeadStrike"));
    animator.Step(kFrame);
    EXPECT_EQ(animator.State(), AnimatorState::HeadStrike);
    EXPECT_FALSE(animator.IsTriggerSet("HeadStrike"));

    float lowest = 0;
    // No parameter ends the strike; the loop relies on the state finishing by itself and going
    // back to Run, as the flag is still set. Negative pitch means the head leans back.
    while (animator.State() == AnimatorState::HeadStrike) {
        animator.Step(kFrame);
        lowest = std::min(lowest, Pitch(*head, Vectors::Up));
    }
    EXPECT_LT(lowest, -25.0f);  // the head snapped back
    EXPECT_EQ(animator.State(), AnimatorState::Run);
    for (int i = 0; i < 120; ++i) {
        animator.Step(kFrame);
        ASSERT_EQ(animator.State(), AnimatorState::Run) << "frame " << i;
    }

    Fire({"Stumble"});
    // Takes the trigger back before a step can consume it, so the run goes on.
    EXPECT_TRUE(animator.ResetTrigger("Stumble"));
    animator.Step(kFrame);
    EXPECT_EQ(animator.State(), AnimatorState::Run);
}

TEST_F(CharacterRig, PendingTriggersAreTakenInOrderAndDroppedWhereTheyLeadNowhere) {
    struct Case {
        std::initializer_list<std::string_view> triggers;
        AnimatorState expected;
    };
    // All triggers of a case are pending in the same step and are taken in the order fired.
    // StartJump then EndJump enters the jump and leaves it at once, ending in Run. In the reverse
    // order EndJump finds no jump to end and is dropped, so the jump stays. Stumble cannot
    // interrupt a jump, and nothing leaves Death.
    const Case cases[] = {
        {{"EndJump"}, AnimatorState::Run},
        {{"StartJump", "EndJump"}, AnimatorState::Run},
        {{"EndJump", "StartJump"}, AnimatorState::Jump},
        {{"StartJump", "Stumble"}, AnimatorState::Jump},
        {{"WallDeath", "StartJump"}, AnimatorState::Death},
        {{"Stumble"}, AnimatorState::Stumble},
    };
    for (const Case& c : cases) {
        // Brings the character back from the previous case's state; Death in particular would
        // otherwise last.
        animator.Rebind();
        animator.SetBool("Run", true);
        Play(0.2f);
        Fire(c.triggers);
        animator.Step(kFrame);
        EXPECT_EQ(animator.State(), c.expected) << "case " << (&c - cases);
        // Triggers that led nowhere must be used up too, or they would fire in a later state.
        for (std::string_view t : c.triggers) EXPECT_FALSE(animator.IsTriggerSet(t)) << t;
    }

    // An end-jump that came while running does not cut short the next jump.
    animator.Rebind();
    animator.SetBool("Run", true);
    Fire({"EndJump"});
    // The steps in between consume the unused EndJump. If it stayed pending, it would end the jump
    // fired next, which has to last a full second here.
    Play(0.5f);
    Fire({"StartJump"});
    Play(1.0f);
    EXPECT_EQ(animator.State(), AnimatorState::Jump);
    EXPECT_LT(Pitch(*leftLeg, Vectors::Down), -60.0f);  // tucked
    Fire({"EndJump"});
    animator.Step(kFrame);
    EXPECT_EQ(animator.State(), AnimatorState::Run);
}

TEST_F(CharacterRig, WallDeathFallsBackwardsAndThePosePersists) {
    animator.SetBool("Run", true);
    Play(0.5f);
    const float runningHipsPitch = Pitch(*hips, Vectors::Up);
    Fire({"WallDeath"});
    animator.Step(kFrame);
    EXPECT_EQ(animator.State(), AnimatorState::Death);
    // The first frame after the trigger may turn the hips by at most 5 degrees from the running
    // pose.
    EXPECT_NEAR(Pitch(*hips, Vectors::Up), runningHipsPitch, 5.0f);  // fades in, no snap

    Play(1.0f);
    const Vector3 hipsUp = hips->LocalRotation() * Vectors::Up;
    // The hips' up direction now points almost straight along -Z, which means the character fell
    // away from its facing direction.
    EXPECT_LT(hipsUp.z, -0.95f);  // lying on its back
    EXPECT_LT(hips->LocalPosition().y, 0.3f);
    // Kept by value, so that it can be compared with the pose after ten more seconds.
    const RigPose fallen = animator.CurrentPose();

    // Each of these would change a living character's state. None of them may move the body or
    // start the fall again.
    Fire({"HeadStrike", "StartJump", "Stumble", "WallDeath"});
    animator.SetBool("Fly", true);
    Play(10.0f);
    EXPECT_EQ(animator.State(), AnimatorState::Death);
    for (std::size_t i = 0; i < kBoneCount; ++i) {
        // Compares the quaternions component by component, which also catches a flip of sign that
        // would leave the visible rotation the same.
        EXPECT_NEAR(glm::length(animator.CurrentPose().rotation[i] - fallen.rotation[i]), 0.0f, 1e-4f) << i;
    }
    EXPECT_NEAR(glm::length(animator.CurrentPose().hipsOffset - fallen.hipsOffset), 0.0f, 1e-6f);

    animator.Rebind();  // a reused character stands up again
    EXPECT_EQ(animator.State(), AnimatorState::Idle);
    // No step is taken after Rebind: the bones themselves must already be back near the rest
    // height.
    EXPECT_NEAR(hips->LocalPosition().y, 1.0f, 0.02f);
}

TEST_F(CharacterRig, CrossFadeSpreadsAStateChangeOverFrames) {
    struct Case {
        float crossFade;
        float maxFirstFrameChange;
        float minFirstFrameChange;
    };
    // Each row holds the fade time, then the largest and the smallest change allowed in the first
    // frame. With 0.15 s a single frame is about a ninth of the fade, so the leg may move at most
    // 15 degrees. With no fade it must jump by at least 60 degrees at once.
    const Case cases[] = {{0.15f, 15.0f, 0.0f}, {0.0f, 180.0f, 60.0f}};
    for (const Case& c : cases) {
        animator.CrossFadeTime = c.crossFade;
        animator.Rebind();
        animator.SetBool("Run", true);
        Play(0.5f);
        const float before = Pitch(*leftLeg, Vectors::Down);
        Fire({"StartJump"});
        animator.Step(kFrame);
        const float change = std::fabs(Pitch(*leftLeg, Vectors::Down) - before);
        EXPECT_LE(change, c.maxFirstFrameChange) << c.crossFade;
        EXPECT_GE(change, c.minFirstFrameChange) << c.crossFade;
        // The extra 0.05 s lets the fade run out and gives the row without a fade a few frames
        // too. Both rows must end at the same tucked leg angle of -75 degrees.
        Play(c.crossFade + 0.05f);
        EXPECT_FALSE(animator.IsCrossFading());
        EXPECT_NEAR(Pitch(*leftLeg, Vectors::Down), -75.0f, 1.0f);
    }
}

TEST_F(CharacterRig, UpdateAdvancesByTheFramesGameTimeAndNotWhileDisabled) {
    TimeSettings settings;
    settings.fixedFrameTime = 0.1;
    TimeKeeper clock(settings);
    // Half speed turns each 0.1 s frame into 0.05 s of game time, so three frames give a state
    // time of 0.15 s. Unscaled time would give 0.3 s.
    clock.SetTimeScale(0.5f);
    animator.SetBool("Run", true);
    manager.RunStarts();
    for (int i = 0; i < 3; ++i) {
        clock.BeginFrame();
        manager.RunUpdates();
    }
    EXPECT_EQ(animator.State(), AnimatorState::Run);
    EXPECT_NEAR(animator.StateTime(), 0.15f, 1e-5f);

    animator.SetEnabled(false);
    // The clock and the updates keep running below, so only the disabled component can explain a
    // rotation that stays exactly equal.
    const Quaternion frozen = leftLeg->LocalRotation();
    for (int i = 0; i < 3; ++i) {
        clock.BeginFrame();
        manager.RunUpdates();
    }
    EXPECT_EQ(leftLeg->LocalRotation(), frozen);
}

// A rig with a head and no other bone: the missing ones are reported as null and skipped, while
// the head still plays its strike.
TEST(AnimatorPartialRig, PosesWhateverBonesThereAre) {
    SceneManager manager;
    Scene& scene = manager.CreateScene("partial");
    GameObject& root = scene.CreateGameObject("Blob");
    GameObject& head = scene.CreateGameObject("Head", &root.GetTransform());
    Animator& animator = root.AddComponent<Animator>();
    EXPECT_EQ(animator.BoneTransform(Bone::Hips), nullptr);
    EXPECT_EQ(animator.BoneTransform(Bone::Head), &head.GetTransform());
    animator.SetTrigger("HeadStrike");
    for (int i = 0; i < 8; ++i) animator.Step(kFrame);
    EXPECT_LT(Pitch(head.GetTransform(), Vectors::Up), -10.0f);
}

TEST_F(CharacterRig, SteadyStateStepsDoNotAllocate) {
    animator.SetBool("Run", true);
    // Gets the character into its run before the count is taken, so that only steady stepping is
    // measured.
    Play(0.2f);
    const std::uint64_t before = Testing::AllocationCount();
    // Ten seconds that lead through stumble, head strike, jump, flight and death, so state changes
    // and their fades are measured along with plain stepping. The jump is ended after 50 frames,
    // and WallDeath comes while Fly is still set and has to win over it.
    for (int i = 0; i < 600; ++i) {
        if (i == 100) animator.SetTrigger("Stumble");
        if (i == 200) animator.SetTrigger("HeadStrike");
        if (i == 300) animator.SetTrigger("StartJump");
        if (i == 350) animator.SetTrigger("EndJump");
        if (i == 400) animator.SetBool("Fly", true);
        if (i == 500) animator.SetTrigger("WallDeath");
        animator.Step(kFrame);
    }
    EXPECT_EQ(Testing::AllocationCount() - before, 0u);
    EXPECT_EQ(animator.State(), AnimatorState::Death);
}

}  // namespace
