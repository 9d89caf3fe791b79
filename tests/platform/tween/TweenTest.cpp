/*
 * Creates tweens on scene transforms, advances the manager by chosen time steps and compares the
 * positions, scales and callbacks with hand-worked values. The factory calls take no manager: they
 * register with the live TweenManager instance, so one has to exist before any tween is made.
 * Nothing moves between calls to Advance, which makes each step's length part of the expected
 * result.
 */
#include "TweenFixture.h"

using namespace Engine;

TEST_F(TweenTest, MoveReachesItsEndAtItsDurationAndCompletesOnce) {
    Transform& t = NewTransform();
    int completions = 0;
    Tweens::Move(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    tweens.Advance(0.5f);
    EXPECT_NEAR(t.Position().x, 5.0f, 1e-4f);
    // The total is now 1.1 s, past the end, so the value has to stop at the target. The further
    // step after it shows that a finished tween does not complete again.
    tweens.Advance(0.6f);
    EXPECT_FLOAT_EQ(t.Position().x, 10.0f);
    tweens.Advance(1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, DelayReadsTheStartValueWhenItBegins) {
    Transform& t = NewTransform();
    Tweens::LocalMoveY(t, 2.0f, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear);
    tweens.Advance(0.25f);
    t.SetLocalPosition({0, 1, 0});  // moved during the delay: the tween starts from here
    // This step uses up the delay. Half of the duration then takes y from 1 to 2 as far as 1.5; a
    // start value read at creation would have given 1.0.
    tweens.Advance(0.25f);
    tweens.Advance(0.5f);
    EXPECT_NEAR(t.LocalPosition().y, 1.5f, 1e-4f);
}

TEST_F(TweenTest, RelativeMoveAddsToTheStart) {
    Transform& t = NewTransform();
    t.SetLocalPosition({0, 2, 0});
    // The end is the start plus the offset, 2 - 2 = 0. The run outlasts the duration, so the ease
    // has no influence on the checked value.
    Tweens::LocalMoveY(t, -2.0f, 0.2f).SetRelative().SetEase(Ease::InQuad);
    Run(0.3f);
    EXPECT_NEAR(t.LocalPosition().y, 0.0f, 1e-5f);
}

TEST_F(TweenTest, JumpRisesOnceToItsPowerAndLandsOnTheEnd) {
    Transform& t = NewTransform();
    Tweens::Jump(t, {4, 0, 0}, 5.0f, 1, 1.0f);
    float highest = 0;
    for (int i = 0; i < 100; ++i) {
        tweens.Advance(0.01f);
        highest = std::max(highest, t.Position().y);
        // Fifty steps of 0.01 have run by now, half of the duration, so x is halfway to 4.
        if (i == 49) {
            EXPECT_NEAR(t.Position().x, 2.0f, 1e-3f);
        }
    }
    // A hundred additions of 0.01f may fall just short of one second, so one more step makes sure
    // that the jump has landed.
    tweens.Advance(0.01f);
    EXPECT_NEAR(highest, 5.0f, 0.01f);
    EXPECT_NEAR(t.Position().x, 4.0f, 1e-5f);
    EXPECT_NEAR(t.Position().y, 0.0f, 1e-5f);
}

TEST_F(TweenTest, ZeroDurationCompletesOnTheNextUpdate) {
    Transform& t = NewTransform();
    bool done = false;
    // Completion waits for Advance even with no duration, which is why a callback chained on after
    // the factory call is still in time.
    Tweens::Jump(t, {0, 0, 3}, 5.0f, 1, 0.0f).OnComplete([&] { done = true; });
    EXPECT_FALSE(done);
    tweens.Advance(0.016f);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(t.Position().z, 3.0f);
}

// The scale starts at 1 and is pushed towards 1.5. With elasticity 1 it also swings below its
// start; with 0 it stays above, give or take 0.01. Both settle back to exactly 1, and z, with no
// punch, is still 1 at the end.
TEST_F(TweenTest, PunchSwingsBothWaysWithElasticityAndSettlesBack) {
    struct Case {
        float elasticity;
        bool goesBelowStart;
    } cases[] = {{1.0f, true}, {0.0f, false}};
    for (const Case& c : cases) {
        Transform& t = NewTransform();
        float lowest = 1, highest = 1;
        Tweens::PunchScale(t, {0.5f, 0.5f, 0}, 1.0f, 10, c.elasticity);
        for (int i = 0; i < 110; ++i) {
            tweens.Advance(0.01f);
            lowest = std::min(lowest, t.LocalScale().x);
            highest = std::max(highest, t.LocalScale().x);
        }
        EXPECT_GT(highest, 1.3f);
        EXPECT_EQ(lowest < 0.99f, c.goesBelowStart) << c.elasticity;
        EXPECT_FLOAT_EQ(t.LocalScale().x, 1.0f);
        EXPECT_FLOAT_EQ(t.LocalScale().z, 1.0f);
    }
}

TEST_F(TweenTest, LookAtAboutTheVerticalAxisOnly) {
    Transform& t = NewTransform();
    // The target is higher than the object, so an unconstrained look would end with a forward y of
    // about 0.51. Turning about Y alone drops the height and leaves a level direction along +x.
    Tweens::LookAt(t, {5, 3, 0}, 0.5f, AxisConstraint::Y);
    Run(0.6f);
    const Vector3 f = t.Forward();
    EXPECT_NEAR(f.x, 1.0f, 1e-4f);
    EXPECT_NEAR(f.y, 0.0f, 1e-4f);
}

TEST_F(TweenTest, LoopsRestartAndEndlessLoopsNeverComplete) {
    Transform& t = NewTransform();
    int completions = 0;
    Tweens::LocalMove(t, {1, 0, 0}, 1.0f).SetEase(Ease::Linear).SetLoops(2).OnComplete([&] { ++completions; });
    // One loop is finished and a quarter of the second is done, counted from the start value
    // again.
    tweens.Advance(1.25f);
    EXPECT_NEAR(t.LocalPosition().x, 0.25f, 1e-4f);
    tweens.Advance(1.0f);
    EXPECT_EQ(completions, 1);

    Transform& u = NewTransform("u");
    // A loop count of -1 means endless. Both tweens share the counter, so it has to stay at the 1
    // left by the first.
    Tweens::LocalMove(u, {1, 0, 0}, 1.0f).SetEase(Ease::Linear).SetLoops(-1).OnComplete([&] { ++completions; });
    tweens.Advance(10.5f);
    EXPECT_NEAR(u.LocalPosition().x, 0.5f, 1e-3f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.ActiveCount(), 1u);
}

TEST_F(TweenTest, YoyoLoopsComeBack) {
    Transform& t = NewTransform();
    Tweens::LocalMove(t, {2, 0, 0}, 1.0f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    tweens.Advance(1.5f);
    EXPECT_NEAR(t.LocalPosition().x, 1.0f, 1e-4f);
    // A restarting loop would also have been at 1.0 after 1.5 s; only the end tells the two apart,
    // since a yoyo finishes back at 0 and a restart at 2.
    tweens.Advance(1.0f);
    EXPECT_NEAR(t.LocalPosition().x, 0.0f, 1e-4f);
}

TEST_F(TweenTest, KillAllStopsWhereItIsWithoutCompleting) {
    Transform& t = NewTransform();
    bool done = false;
    Tweens::Move(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { done = true; });
    tweens.Advance(0.5f);
    tweens.KillAll();
    tweens.Advance(1.0f);
    EXPECT_FALSE(done);
    EXPECT_NEAR(t.Position().x, 5.0f, 1e-4f);
}

TEST_F(TweenTest, DestroyedTargetStopsQuietly) {
    GameObject& go = scene.CreateGameObject("doomed");
    bool done = false;
    Tweens::Scale(go.GetTransform(), {2, 2, 2}, 1.0f).OnComplete([&] { done = true; });
    tweens.Advance(0.1f);
    Destroy(go);
    manager.RunDestructions(0);
    // The target is gone by now. This step would have carried the tween past its end, so it has to
    // be dropped without its callback.
    tweens.Advance(2.0f);
    EXPECT_FALSE(done);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, GradientColourRepeatsFromTheStart) {
    GameObject& go = scene.CreateGameObject("board");
    Gradient g;
    g.colorKeys = {{{0, 0, 0, 1}, 0}, {{1, 1, 1, 1}, 1}};
    Color seen{};
    Tweens::GradientColour(go, g, [&](const Color& c) { seen = c; }, 1.0f).SetEase(Ease::Linear).SetLoops(-1);
    // A quarter into the second loop, the black to white blend is back at 0.25.
    tweens.Advance(1.25f);
    EXPECT_NEAR(seen.r, 0.25f, 1e-3f);
}

TEST_F(TweenTest, CallbackStartingATweenRunsItFromTheNextFrame) {
    Transform& t = NewTransform();
    Tweens::LocalMoveY(t, 1.0f, 0.1f).SetEase(Ease::Linear).OnComplete([&] {
        Tweens::LocalMoveY(t, 0.0f, 1.0f).SetEase(Ease::Linear);
    });
    // The first tween ends halfway through this step. The one started by its callback gets none of
    // the remaining 0.1 s, so y is still 1 afterwards.
    tweens.Advance(0.2f);
    EXPECT_FLOAT_EQ(t.LocalPosition().y, 1.0f);
    tweens.Advance(0.5f);
    EXPECT_NEAR(t.LocalPosition().y, 0.5f, 1e-4f);
}

// The manager lives with the run that owns it: a tween never carries over into the next run.
TEST(TweenManagerLife, ATweenEndsWithItsManagerAndTheNextManagerStartsEmpty) {
    SceneManager scenes;
    Transform& t = scenes.CreateScene("tweens").CreateGameObject("t").GetTransform();
    int completions = 0;
    {
        // The inner scope ends this manager before the second is constructed, while the scene and
        // its transform outlive both.
        TweenManager first;
        EXPECT_EQ(&TweenManager::Instance(), &first);
        Tweens::Move(t, {10, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
        first.Advance(0.5f);
        EXPECT_EQ(first.ActiveCount(), 1u);
    }
    EXPECT_FALSE(TweenManager::HasInstance());
    // The tween uses its default ease, so the position is recorded here rather than worked out.
    const float stoppedAt = t.Position().x;

    TweenManager second;
    EXPECT_EQ(second.ActiveCount(), 0u);
    second.Advance(1.0f);
    EXPECT_FLOAT_EQ(t.Position().x, stoppedAt);
    EXPECT_EQ(completions, 0);
}
