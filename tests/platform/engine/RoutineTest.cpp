/*
 * Checks when routines start, resume and end, counted in engine frames. The coroutines below
 * append frame-tagged entries to a CallLog or count their steps, and a FrameGone marker reports
 * the moment their frame is destroyed. A test ticks the runtime, starts a routine on a behaviour
 * or through RoutineRunner, ticks again and compares the results. Routines keep references and
 * pointers to locals of the test, and those locals die before the fixture's runtime does, so a
 * marked routine has to end before its test returns.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "RuntimeFixture.h"
#include "platform/engine/Log.h"
#include "platform/engine/RoutineScheduler.h"

using namespace Engine;
using EngineTest::CallLog;
using EngineTest::RuntimeTest;
using EngineTest::Scripted;

namespace {

/// Marks the end of a coroutine's life: set when its frame is destroyed, whether it finished or
/// was stopped.
struct FrameGone {
    // Must outlive the coroutine, because the destructor writes through it whenever the frame goes
    // away.
    bool* gone;
    ~FrameGone() { *gone = true; }
};

// Logs `steps` entries one frame apart and an ".end" entry one frame later: two steps begun in
// frame 1 give @1, @2 and .end@3. The name is taken by value because the coroutine keeps running
// after the caller's temporary string is gone.
Routine CountFrames(CallLog& log, std::string name, int steps, bool* gone) {
    FrameGone marker{gone};
    for (int i = 0; i < steps; ++i) {
        log.AddAtFrame(name);
        co_await NextFrame();
    }
    log.AddAtFrame(name + ".end");
}

// Never finishes by itself, so `gone` turns true only when something destroys it. `steps` is one
// for the start plus one for each resumption.
Routine Forever(int& steps, bool* gone) {
    FrameGone marker{gone};
    for (;;) {
        ++steps;
        co_await NextFrame();
    }
}

Routine AfterSeconds(CallLog& log, double seconds) {
    co_await WaitSeconds(seconds);
    log.AddAtFrame("done");
}

Routine AfterRealSeconds(CallLog& log, double seconds) {
    co_await WaitRealSeconds(seconds);
    log.AddAtFrame("done");
}

// Both references are read again on each check, so the test can change `flag` between frames and
// count the checks in `asked`.
Routine Until(CallLog& log, const bool& flag, int& asked) {
    co_await WaitUntil([&] {
        ++asked;
        return flag;
    });
    log.AddAtFrame("done");
}

Routine Child(CallLog& log, bool* gone) {
    FrameGone marker{gone};
    log.AddAtFrame("child");
    co_await NextFrame();
    log.AddAtFrame("child");
    co_await NextFrame();
    log.AddAtFrame("child.end");
}

// Awaiting another routine runs it as a nested part of this one; the marker sits in the child, so
// the test can see when the nested frame is destroyed.
Routine Parent(CallLog& log, bool* childGone) {
    log.AddAtFrame("parent");
    co_await Child(log, childGone);
    log.AddAtFrame("parent.after");
    co_await NextFrame();
    log.AddAtFrame("parent.end");
}

TEST_F(RuntimeTest, FirstStepRunsAtOnceAndEachNextFrameResumesInStepFourOfTheNextFrame) {
    bool gone = false;
    Scripted& b = AddScripted("a");
    b.onUpdate = [&](Scripted& self) {
        log.AddAtFrame("Update");
        // Started from inside Update, so the first entry lands in the same frame, right after
        // "Update@1". Later resumptions fall between Update and LateUpdate.
        if (Time::FrameCount() == 1) self.StartRoutine(CountFrames(log, "step", 2, &gone));
    };
    b.onLateUpdate = [&](Scripted&) { log.AddAtFrame("LateUpdate"); };
    Frames(4);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"Update@1", "step@1", "LateUpdate@1",  //
                                                   "Update@2", "step@2", "LateUpdate@2",  //
                                                   "Update@3", "step.end@3", "LateUpdate@3", "Update@4", "LateUpdate@4"}));
    EXPECT_TRUE(gone);
    EXPECT_EQ(runtime.Routines().Count(), 0u);
}

struct SecondsCase {
    double frameTime;
    float timeScale;
    double seconds;
    std::uint64_t frame;  // the frame in which the wait ends
};

// Builds its own Runtime in the test body instead of using RuntimeTest, because the frame time
// differs from case to case.
class WaitSecondsTest : public ::testing::TestWithParam<SecondsCase> {};

TEST_P(WaitSecondsTest, EndsInTheFirstFrameWhoseGameTimeHasReachedTheTarget) {
    const SecondsCase c = GetParam();
    // Declared before the runtime, since the settings hold a function that reads this clock.
    EngineTest::FakeClock clock;
    Runtime runtime(EngineTest::FixedSettings(clock, c.frameTime));
    CallLog log;
    runtime.Clock().SetTimeScale(c.timeScale);
    runtime.Tick();  // frame 1, game time 0
    RoutineRunner::Start(AfterSeconds(log, c.seconds));
    // The limit of 1000 frames turns a wait that never ends into a failed comparison instead of a
    // hang.
    for (int i = 0; i < 1000 && log.calls.empty(); ++i) runtime.Tick();
    EXPECT_EQ(log.calls, std::vector<std::string>{"done@" + std::to_string(c.frame)});
}

// Frame 1 has game time 0, so frame n has (n - 1) times the scaled frame time. Two seconds at 1/60
// are reached after 120 steps, in frame 121, and the wait has to end there in spite of the
// rounding.
INSTANTIATE_TEST_SUITE_P(Frames, WaitSecondsTest,
                         ::testing::Values(SecondsCase{1.0 / 60.0, 1.0f, 2.0, 121},  // 120 sums of 1/60 fall short of 2 by rounding
                                           SecondsCase{1.0 / 50.0, 1.0f, 1.0, 51},
                                           SecondsCase{1.0 / 60.0, 0.5f, 1.0, 121},  // half speed: twice the frames
                                           SecondsCase{0.1, 1.0f, 0.25, 4},          // 0.2 < 0.25 <= 0.3
                                           SecondsCase{1.0 / 60.0, 1.0f, 0.0, 2}));  // zero still waits a frame

TEST_F(RuntimeTest, WaitRealSecondsFollowsTheRealClockEvenWhenGameTimeStands) {
    runtime.Clock().SetTimeScale(0.0f);
    Frames(1, 0.4);  // real time 0.4
    // The wait begins at 0.4 and so ends at 1.4: 1.2 in frame 3 is too early, 1.6 in frame 4 is
    // enough.
    RoutineRunner::Start(AfterRealSeconds(log, 1.0));
    Frames(2, 0.4);  // 0.8, 1.2: not yet
    EXPECT_TRUE(log.calls.empty());
    Frames(1, 0.4);  // 1.6
    EXPECT_EQ(log.calls, std::vector<std::string>{"done@4"});
    EXPECT_EQ(Time::GameTime(), 0.0);
}

TEST_F(RuntimeTest, WaitUntilAsksFromTheNextFrameOnAndEndsWhenTrue) {
    bool flag = true;  // already true: still not asked in the frame the wait began
    int asked = 0;
    Frames(1);
    RoutineRunner::Start(Until(log, flag, asked));
    EXPECT_EQ(asked, 0);
    // Cleared before the next frame, so the three checks in frames 2 to 4 all see false. The
    // fourth check, in frame 5, sees true and ends the wait, and frame 6 asks no more.
    flag = false;
    Frames(3);
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(log.calls.empty());
    flag = true;
    Frames(2);
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(log.calls, std::vector<std::string>{"done@5"});
}

TEST_F(RuntimeTest, NestedRoutineRunsInlineAndTheParentGoesOnInTheFrameItEnds) {
    bool childGone = false;
    Frames(1);
    RoutineRunner::Start(Parent(log, &childGone));
    Frames(4);
    // The child ends in frame 3 and the parent continues in that same frame; only its own
    // NextFrame moves it on to frame 4.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"parent@1", "child@1", "child@2", "child.end@3", "parent.after@3",
                                                   "parent.end@4"}));
    EXPECT_TRUE(childGone);
}

TEST_F(RuntimeTest, StoppingTheOuterRoutineDestroysTheNestedOne) {
    bool childGone = false;
    Frames(1);
    RoutineHandle h = RoutineRunner::Start(Parent(log, &childGone));
    Frames(1);
    EXPECT_FALSE(childGone);
    EXPECT_TRUE(RoutineRunner::Stop(h));
    // True right after Stop, without another tick: the nested frame is destroyed together with the
    // outer one.
    EXPECT_TRUE(childGone);
    EXPECT_FALSE(RoutineRunner::IsRunning(h));
    const auto before = log.calls;
    Frames(3);
    EXPECT_EQ(log.calls, before);
}

// How a behaviour's object can lose its routines; each must destroy them unresumed.
enum class Ending { DeactivateObject, DeactivateParent, DisableThenDeactivate, DestroyBehaviour, DestroyObject };

// Combines the running engine of RuntimeTest with a parameter, so each ending goes through the
// same steps.
class RoutineEndingTest : public RuntimeTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(RoutineEndingTest, RoutinesAreDestroyedAndNeverResumed) {
    GameObject& parent = scene.CreateGameObject("parent");
    GameObject& object = scene.CreateGameObject("child", &parent.GetTransform());
    Scripted& b = object.AddComponent<Scripted>();
    int steps = 0;
    bool gone = false;
    Frames(1);
    RoutineHandle h = b.StartRoutine(Forever(steps, &gone));
    Frames(2);
    // One step at the start in frame 1 and one each in frames 2 and 3.
    ASSERT_EQ(steps, 3);
    switch (GetParam()) {
        case Ending::DeactivateObject: object.SetActive(false); break;
        case Ending::DeactivateParent: parent.SetActive(false); break;
        case Ending::DisableThenDeactivate:
            // Disabling alone leaves routines running, so there is still one to stop when the
            // object is deactivated next.
            b.SetEnabled(false);
            object.SetActive(false);
            break;
        case Ending::DestroyBehaviour: Destroy(b); break;
        case Ending::DestroyObject: Destroy(object); break;
    }
    // A destroyed behaviour lives, and its routines with it, until the end of the frame; losing
    // activity stops them at once, so reactivating in the same frame cannot bring them back.
    const bool destroyed = GetParam() == Ending::DestroyBehaviour || GetParam() == Ending::DestroyObject;
    EXPECT_EQ(gone, !destroyed);
    Frames(1);
    EXPECT_TRUE(gone);
    // In frame 4 a behaviour marked for destruction still gets its routine step before the
    // destructions at the end of the frame, which makes four. After a loss of activity the count
    // stays at three.
    EXPECT_EQ(steps, destroyed ? 4 : 3);
    EXPECT_FALSE(runtime.Routines().IsRunning(h));
    const int stepsAfter = steps;
    // Skipped after a destruction because `b`, and in one case `object`, no longer exist.
    // Otherwise everything is switched back on to show that the routine does not return with it.
    if (!destroyed) {
        parent.SetActive(true);
        object.SetActive(true);
        b.SetEnabled(true);
    }
    Frames(3);
    EXPECT_EQ(steps, stepsAfter);
}

INSTANTIATE_TEST_SUITE_P(Endings, RoutineEndingTest,
                         ::testing::Values(Ending::DeactivateObject, Ending::DeactivateParent, Ending::DisableThenDeactivate,
                                           Ending::DestroyBehaviour, Ending::DestroyObject));

TEST_F(RuntimeTest, DisablingTheBehaviourAloneKeepsItsRoutinesRunning) {
    Scripted& b = AddScripted("a");
    int steps = 0;
    bool gone = false;
    Frames(1);
    b.StartRoutine(Forever(steps, &gone));
    b.SetEnabled(false);
    Frames(3);
    // The start in frame 1 plus frames 2, 3 and 4, all but the first while the behaviour is
    // disabled.
    EXPECT_EQ(steps, 4);
    EXPECT_FALSE(gone);
    // Ended here, while `steps` and `gone` still exist.
    Destroy(b.GetGameObject());
    Frames(1);
    EXPECT_TRUE(gone);
}

TEST_F(RuntimeTest, ARoutineBelongsToTheBehaviourItWasStartedOn) {
    Scripted& caller = AddScripted("caller");
    Scripted& owner = AddScripted("owner");
    int steps = 0;
    bool gone = false;
    Frames(1);
    RoutineHandle h = owner.StartRoutine(Forever(steps, &gone));
    // The refused call must leave the routine alone; the step count below shows that it ran on,
    // even after the caller's object was destroyed.
    EXPECT_FALSE(caller.StopRoutine(h));  // not the caller's to stop
    Destroy(caller.GetGameObject());
    Frames(2);
    EXPECT_EQ(steps, 3);
    owner.GetGameObject().SetActive(false);
    EXPECT_TRUE(gone);
}

TEST_F(RuntimeTest, RoutinesResumeInTheOrderTheyWereStartedWhateverTheirOwners) {
    Scripted& first = AddScripted("first");    // created first ...
    Scripted& second = AddScripted("second");
    bool gone[3] = {};
    Frames(1);
    second.StartRoutine(CountFrames(log, "b", 2, &gone[0]));  // ... but started second
    first.StartRoutine(CountFrames(log, "a", 2, &gone[1]));
    RoutineRunner::Start(CountFrames(log, "g", 2, &gone[2]));
    // Drops the entries the three starts wrote in frame 1, leaving just the order of resumption.
    log.calls.clear();
    Frames(1);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"b@2", "a@2", "g@2"}));
    Frames(2);  // all three end while `gone` still exists
    EXPECT_TRUE(gone[0] && gone[1] && gone[2]);
}

// Deactivating the object stops its routines, but this one is in the middle of a step. Its frame
// therefore has to survive until the next co_await, where it is destroyed instead of being
// suspended.
Routine DeactivateSelfThenWait(GameObject& object, CallLog& log, bool* gone) {
    FrameGone marker{gone};
    co_await NextFrame();
    object.SetActive(false);
    log.AddAtFrame("rest of the step");  // the step that stopped itself finishes ...
    co_await NextFrame();
    log.AddAtFrame("never");  // ... but never resumes
}

TEST_F(RuntimeTest, ARoutineThatDeactivatesItsOwnObjectEndsAtItsNextWait) {
    Scripted& b = AddScripted("a");
    bool gone = false;
    Frames(1);
    b.StartRoutine(DeactivateSelfThenWait(b.GetGameObject(), log, &gone));
    Frames(1);
    EXPECT_TRUE(gone);
    // Reactivating must not revive the routine, or "never" would appear in the log.
    b.GetGameObject().SetActive(true);
    Frames(3);
    EXPECT_EQ(log.calls, std::vector<std::string>{"rest of the step@2"});
    EXPECT_EQ(runtime.Routines().Count(), 0u);
}

TEST_F(RuntimeTest, StartingOnAnInactiveObjectIsRefusedWithAnErrorLine) {
    Scripted& b = AddScripted("Player");
    b.GetGameObject().SetActive(false);
    Log::Capture capture;
    bool gone = false;
    // The coroutine object is created before StartRoutine can refuse it, so the empty log also
    // shows that creating a routine does not run its body.
    RoutineHandle h = b.StartRoutine(CountFrames(log, "x", 1, &gone));
    EXPECT_TRUE(h.IsNull());
    EXPECT_TRUE(log.calls.empty());  // the body never ran
    EXPECT_EQ(runtime.Routines().Count(), 0u);
    EXPECT_EQ(capture.Count("[Error] (Player) cannot start a routine"), 1u);
}

// Waits a frame before throwing, so the exception leaves a resumed step and not the call that
// started the routine.
Routine Throws(CallLog& log) {
    co_await NextFrame();
    log.AddAtFrame("before throw");
    throw std::runtime_error("boom");
}

TEST_F(RuntimeTest, AStepThatThrowsEndsThatRoutineWithAnErrorLineAndOthersGoOn) {
    Scripted& b = AddScripted("Thrower");
    int steps = 0;
    bool gone = false;
    Log::Capture capture;
    Frames(1);
    b.StartRoutine(Throws(log));
    RoutineRunner::Start(Forever(steps, &gone));
    Frames(3);
    EXPECT_EQ(capture.Count("[Error] (Thrower) routine stopped by an exception: boom"), 1u);
    EXPECT_EQ(b.RoutineCount(), 0u);
    // The other routine was started after the thrower and still gets its step in the frame of the
    // exception: one at the start plus frames 2, 3 and 4.
    EXPECT_EQ(steps, 4);
    // Forever would otherwise outlive `steps` and `gone`.
    RoutineRunner::StopAll();
    EXPECT_TRUE(gone);
}

Routine WaitsFor(CallLog& log, RoutineHandle other) {
    co_await WaitFor(other);
    log.AddAtFrame("other ended");
}

TEST_F(RuntimeTest, WaitForEndsOnceTheOtherRoutineHasEnded) {
    bool gone = false;
    Frames(1);
    RoutineHandle worker = RoutineRunner::Start(CountFrames(log, "w", 2, &gone));
    RoutineRunner::Start(WaitsFor(log, worker));
    Frames(3);
    // The worker was started first and so resumes first; by the time the waiter is looked at in
    // frame 3 the worker has ended, and both entries carry the same frame.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"w@1", "w@2", "w.end@3", "other ended@3"}));
}

TEST_F(RuntimeTest, GlobalRoutinesSurviveASceneLoadAndBehaviourRoutinesDoNot) {
    // Stands in for a real loader by closing all scenes and opening an empty one. After the load
    // `b` and the fixture's `scene` must not be touched.
    runtime.SetSceneLoader([&](const std::string& name) {
        runtime.Scenes().CloseScenes();
        runtime.Scenes().CreateScene(name);
        return true;
    });
    Scripted& b = AddScripted("a");
    int globalSteps = 0, ownedSteps = 0;
    bool globalGone = false, ownedGone = false;
    Frames(1);
    RoutineHandle global = RoutineRunner::Start(Forever(globalSteps, &globalGone));
    b.StartRoutine(Forever(ownedSteps, &ownedGone));
    runtime.RequestSceneLoad("next");
    Frames(3);
    EXPECT_TRUE(ownedGone);
    EXPECT_EQ(ownedSteps, 2);  // the start, and frame 2's step 4 before the load at its end
    EXPECT_FALSE(globalGone);
    // The start plus frames 2, 3 and 4: the load costs the global routine no step.
    EXPECT_EQ(globalSteps, 4);
    RoutineRunner::StopAll();
    EXPECT_TRUE(globalGone);
    EXPECT_FALSE(RoutineRunner::IsRunning(global));
}

}  // namespace
