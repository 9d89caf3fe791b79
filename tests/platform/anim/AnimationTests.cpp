/*
 * Tests clip playback on a door whose leaf lies two levels below the Animation component. The
 * fixture gives the leaf a turn and a shorter slide, and the tests step the clip by hand to read
 * the leaf's transform at known times. They cover the end of a clip, restarting, looping, and
 * clips with a missing target or no curves. One test lets the scene manager drive the updates from
 * a clock, and the last one counts allocations.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/Animation.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "support/AllocationCounter.h"

using namespace Engine;

namespace {

// Both tangents of both keys equal the slope between the keys, which makes the curve a straight
// line. Line(0, 0, 1, 90) has slope 90 and gives 81 at 0.9. The two times must differ, since the
// slope divides by their distance.
AnimationCurve Line(float t0, float v0, float t1, float v1) {
    const float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve{{{t0, v0, slope, slope}, {t1, v1, slope, slope}}};
}

float YawOf(const Transform& t) {
    // Turns the forward axis by the local rotation and measures its angle in the XZ plane: 0 along
    // +Z, 90 along +X.
    const Vector3 f = t.LocalRotation() * Vectors::Forward;
    return std::atan2(f.x, f.z) * Rad2Deg;
}

/// A door: the player on the door's root, the leaf two levels down.
struct DoorFixture : ::testing::Test {
    SceneManager manager;
    // The members build the door in the order they are declared, so each parent must stay above
    // the objects that refer to it.
    Scene& scene = manager.CreateScene("door");
    GameObject& door = scene.CreateGameObject("Door");
    GameObject& frame = scene.CreateGameObject("Frame", &door.GetTransform());
    Transform& leaf = scene.CreateGameObject("Leaf", &frame.GetTransform()).GetTransform();
    Animation& animation = door.AddComponent<Animation>();

    void SetUp() override {
        leaf.SetLocalPosition({0, 2, 3});
        ClipCurve turn;
        turn.Path = "Frame/Leaf";
        turn.Property = ClipProperty::LocalRotation;
        turn.Y = Line(0, 0, 1.0f, 90);
        ClipCurve slide;
        slide.Path = "Frame/Leaf";
        slide.Property = ClipProperty::LocalPosition;
        slide.X = Line(0, 0, 0.75f, 1);  // shorter than the turn: holds its last value
        animation.Clip.Name = "Open";
        animation.Clip.Curves = {turn, slide};
    }
};

TEST_F(DoorFixture, ReachesTheEndPoseAtTheClipLengthAndStops) {
    EXPECT_FLOAT_EQ(animation.Length(), 1.0f);
    animation.Play();
    EXPECT_TRUE(animation.IsPlaying());
    // Three steps reach 0.9 s: the turn stands at 0.9 * 90 = 81 degrees, while the slide ended at
    // 0.75 s and holds 1.
    for (int i = 0; i < 3; ++i) animation.Step(0.3f);
    EXPECT_TRUE(animation.IsPlaying());
    EXPECT_NEAR(YawOf(leaf), 81.0f, 0.01f);
    EXPECT_NEAR(leaf.LocalPosition().x, 1.0f, 1e-5f);

    animation.Step(0.3f);  // passes the end: shows exactly the end pose
    EXPECT_FALSE(animation.IsPlaying());
    EXPECT_FLOAT_EQ(animation.Time(), 1.0f);
    EXPECT_NEAR(YawOf(leaf), 90.0f, 1e-3f);
    EXPECT_NEAR(glm::length(leaf.LocalPosition() - Vector3(1, 2, 3)), 0.0f, 1e-6f);  // unkeyed axes kept

    leaf.SetLocalPosition({5, 5, 5});
    animation.Step(0.3f);  // stopped: no longer writes
    EXPECT_EQ(leaf.LocalPosition(), Vector3(5, 5, 5));

    animation.Play();  // a finished clip starts over
    EXPECT_TRUE(animation.IsPlaying());
    EXPECT_NEAR(YawOf(leaf), 0.0f, 1e-3f);
    EXPECT_NEAR(leaf.LocalPosition().x, 0.0f, 1e-6f);
}

TEST_F(DoorFixture, PlayWhilePlayingGoesOnAndLoopingWraps) {
    animation.Play();
    animation.Step(0.5f);
    animation.Play();
    EXPECT_FLOAT_EQ(animation.Time(), 0.5f);

    animation.Stop();
    animation.Clip.Loop = true;
    animation.Play();
    // Playing after Stop begins at 0 again, not at the earlier 0.5. The step of 2.25 s passes two
    // whole lengths and leaves 0.25 s, a quarter of the turn: 22.5 degrees.
    animation.Step(2.25f);
    EXPECT_TRUE(animation.IsPlaying());
    EXPECT_NEAR(animation.Time(), 0.25f, 1e-5f);
    EXPECT_NEAR(YawOf(leaf), 22.5f, 0.01f);
}

TEST_F(DoorFixture, ClipsWithoutLengthOrTargetsAreHarmless) {
    animation.Clip.Curves[0].Path = "Frame/Missing";
    animation.Play();
    animation.Step(2.0f);
    EXPECT_FALSE(animation.IsPlaying());
    EXPECT_NEAR(YawOf(leaf), 0.0f, 1e-4f);  // the missing path is skipped, the rest still plays
    EXPECT_NEAR(leaf.LocalPosition().x, 1.0f, 1e-6f);

    // Without curves the length is zero. Play must then not start at all, and looping must not
    // turn the time into NaN by wrapping at zero.
    for (bool loop : {false, true}) {
        animation.Clip.Loop = loop;
        animation.Clip.Curves.clear();
        animation.Play();
        EXPECT_FALSE(animation.IsPlaying()) << loop;
        animation.Step(0.1f);
        EXPECT_FALSE(std::isnan(animation.Time()));
    }
}

TEST_F(DoorFixture, PlaysAutomaticallyByTheFramesGameTimeWhenAsked) {
    GameObject& other = scene.CreateGameObject("AutoDoor");
    GameObject& panel = scene.CreateGameObject("Panel", &other.GetTransform());
    // The object stays inactive while the clip is filled in, so that activating it below is what
    // starts playback.
    other.SetActive(false);
    Animation& autoPlay = other.AddComponent<Animation>();
    autoPlay.PlayAutomatically = true;
    ClipCurve grow;
    grow.Path = "Panel";
    grow.Property = ClipProperty::LocalScale;
    grow.X = Line(0, 1, 0.5f, 2);
    grow.Y = Line(0, 1, 0.5f, 2);
    grow.Z = Line(0, 1, 0.5f, 2);
    autoPlay.Clip.Curves = {grow};
    EXPECT_FALSE(autoPlay.IsPlaying());

    other.SetActive(true);
    EXPECT_TRUE(autoPlay.IsPlaying());
    EXPECT_FALSE(animation.IsPlaying());
    TimeSettings settings;
    // 0.125 is exact in binary, so four frames add up to exactly the clip's 0.5 s: it still plays
    // after the third frame and has ended after the fourth.
    settings.fixedFrameTime = 0.125;
    TimeKeeper clock(settings);
    manager.RunStarts();
    for (int i = 0; i < 4; ++i) {
        clock.BeginFrame();
        manager.RunUpdates();
        EXPECT_EQ(autoPlay.IsPlaying(), i < 3) << "frame " << i;
    }
    EXPECT_FALSE(autoPlay.IsPlaying());
    EXPECT_EQ(panel.GetTransform().LocalScale(), Vector3(2, 2, 2));
}

TEST_F(DoorFixture, SteppingAPlayingClipDoesNotAllocate) {
    // The 300 steps cover 5 s of a 1 s clip. Without looping, most of them would hit a stopped
    // clip and prove nothing.
    animation.Clip.Loop = true;
    animation.Play();
    const std::uint64_t before = Testing::AllocationCount();
    for (int i = 0; i < 300; ++i) animation.Step(1.0f / 60.0f);
    EXPECT_EQ(Testing::AllocationCount() - before, 0u);
}

}  // namespace
