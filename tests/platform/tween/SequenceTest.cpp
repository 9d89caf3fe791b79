/*
 * Plays several tweens on one timeline and checks when their values change and their callbacks
 * run. The sequence is what the manager counts and advances; appended steps follow one another and
 * a joined step shares the start of the one before it.
 */
#include <string>
#include <vector>

#include "TweenFixture.h"

using namespace Engine;

TEST_F(TweenTest, SequenceAppendsJoinsWaitsAndCallsBackInOrder) {
    Transform& a = NewTransform("a");
    std::vector<std::string> events;
    Sequence& s = Tweens::NewSequence();
    // The move runs from 0 to 1 s, the joined scale from 0 to 0.5, the wait from 1 to 1.5 with its
    // callback at the end, and the rise from 1.5 to 2.5.
    s.Append(Tweens::LocalMove(a, {1, 0, 0}, 1.0f).SetEase(Ease::Linear))
        .Join(Tweens::Scale(a, {2, 2, 2}, 0.5f).SetEase(Ease::Linear).OnComplete([&] { events.push_back("scaled"); }))
        .AppendInterval(0.5f)
        .AppendCallback([&] { events.push_back("waited"); })
        .Append(Tweens::LocalMoveY(a, 3.0f, 1.0f).SetEase(Ease::Linear));
    s.OnComplete([&] { events.push_back("done"); });

    EXPECT_EQ(tweens.ActiveCount(), 1u);  // the children play through the sequence only
    tweens.Advance(0.5f);
    EXPECT_NEAR(a.LocalPosition().x, 0.5f, 1e-4f);
    EXPECT_NEAR(a.LocalScale().x, 2.0f, 1e-4f);
    tweens.Advance(1.0f);  // t = 1.5: in the interval
    EXPECT_EQ(events, (std::vector<std::string>{"scaled", "waited"}));
    EXPECT_FLOAT_EQ(a.LocalPosition().y, 0.0f);
    tweens.Advance(0.5f);  // t = 2.0: halfway up
    EXPECT_NEAR(a.LocalPosition().y, 1.5f, 1e-4f);
    tweens.Advance(1.0f);
    EXPECT_EQ(events.back(), "done");
    EXPECT_FLOAT_EQ(a.LocalPosition().y, 3.0f);
}

TEST_F(TweenTest, KilledSequenceRunsNoChildCompletion) {
    Transform& a = NewTransform("a");
    bool childDone = false, done = false;
    Sequence& s = Tweens::NewSequence();
    s.Append(Tweens::LocalMove(a, {1, 0, 0}, 1.0f).OnComplete([&] { childDone = true; }));
    s.OnComplete([&] { done = true; });
    tweens.Advance(0.5f);
    tweens.KillAll();
    // This step would pass the end of the move, so a child still alive would show itself.
    tweens.Advance(1.0f);
    EXPECT_FALSE(childDone);
    EXPECT_FALSE(done);
}

TEST_F(TweenTest, SequenceSkippedInOneStepStillCompletesEveryChild) {
    Transform& a = NewTransform("a");
    int completions = 0;
    Sequence& s = Tweens::NewSequence();
    s.Append(Tweens::LocalMove(a, {1, 0, 0}, 0.2f).OnComplete([&] { ++completions; }))
        .Append(Tweens::LocalMove(a, {2, 0, 0}, 0.2f).OnComplete([&] { ++completions; }));
    // The whole 0.4 s timeline fits in one step, yet both children must run in order and reach
    // their ends.
    tweens.Advance(5.0f);
    EXPECT_EQ(completions, 2);
    EXPECT_FLOAT_EQ(a.LocalPosition().x, 2.0f);
}
