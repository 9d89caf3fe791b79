/*
 * Checks the order in which the runtime runs the parts of a frame, and what happens to scene
 * loads, quit requests, worker results and behaviours switched partway through. Hooks and scripted
 * behaviours append labels to a CallLog, each ending in "@" and the frame number, and the tests
 * compare that log with an exact list. The first test builds its own runtime with rendering on,
 * while the others take theirs from the RuntimeTest fixture. Frame numbers count from 1, and a
 * test's later frames continue from its earlier ones.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "RuntimeFixture.h"
#include "platform/engine/Log.h"
#include "platform/engine/RoutineScheduler.h"
#include "platform/engine/Service.h"
#include "platform/engine/Time.h"
#include "platform/reactive/WorkerPool.h"

using namespace Engine;
using EngineTest::CallLog;
using EngineTest::FakeClock;
using EngineTest::FixedSettings;
using EngineTest::RuntimeTest;
using EngineTest::Scripted;

namespace {

// Stands in for all six subsystems at once, so their calls land in one log in the order the
// runtime makes them. The runtime is given plain pointers to this object, and the log is held by
// reference, so both must stay alive while frames run.
struct AllHooks : InputHook, UiHook, PhysicsHook, TweenHook, CameraHook, RenderHook {
    CallLog& log;
    explicit AllHooks(CallLog& l) : log(l) {}
    void PollInput(double gameTime) override {
        // The comparison is exact because the hook should be handed the very value Time holds, not
        // one computed again.
        EXPECT_EQ(gameTime, Time::GameTime());
        log.AddAtFrame("Input");
    }
    void RouteInput() override { log.AddAtFrame("Ui"); }
    void FixedStep(float) override { log.AddAtFrame("Physics"); }
    void Advance(float dt) override {
        EXPECT_EQ(dt, Time::DeltaTime());
        log.AddAtFrame("Tween");
    }
    void UpdateCameras(float) override { log.AddAtFrame("Camera"); }
    void Render() override { log.AddAtFrame("Render"); }
    void RegisterWith(Runtime& runtime) {
        runtime.SetInputHook(this);
        runtime.SetUiHook(this);
        runtime.SetPhysicsHook(this);
        runtime.SetTweenHook(this);
        runtime.SetCameraHook(this);
        runtime.SetRenderHook(this);
    }
};

// Waits before it logs, so a routine started in frame 1 leaves no entry for that frame. The
// coroutine keeps the reference to the log across every suspension, so the log must outlive it.
Routine EveryFrame(CallLog& log) {
    for (;;) {
        co_await NextFrame();
        log.AddAtFrame("Routine");
    }
}

std::vector<std::string> OfFrame(const std::vector<std::string>& calls, int frame) {
    std::vector<std::string> out;
    // Including the "@" keeps frames apart: "@1" matches "Input@1" but not "Input@11". The size
    // check below stops the subtraction from wrapping on short entries.
    const std::string suffix = "@" + std::to_string(frame);
    for (const std::string& c : calls) {
        if (c.size() > suffix.size() && c.compare(c.size() - suffix.size(), suffix.size(), suffix) == 0) out.push_back(c);
    }
    return out;
}

TEST(FrameLoop, EveryStepRunsInTheDocumentedOrder) {
    FakeClock clock;
    Runtime runtime(FixedSettings(clock, 1.0 / 60.0, /*headless=*/false));
    CallLog log;
    AllHooks hooks(log);
    hooks.RegisterWith(runtime);
    runtime.SetSceneLoader([&](const std::string& name) {
        // Closing comes before the log entry, so "Destroyed main" is recorded ahead of "Load
        // next".
        runtime.Scenes().CloseScenes();
        log.AddAtFrame("Load " + name);
        runtime.Scenes().CreateScene(name);
        return true;
    });
    Scene& scene = runtime.Scenes().CreateScene("first");
    Scripted& main = scene.CreateGameObject("main").AddComponent<Scripted>();
    main.onStart = [&](Scripted& self) {
        log.AddAtFrame("Start");
        self.StartRoutine(EveryFrame(log));
    };
    // Both the post and the zero-delay timer are queued during Update and are expected in the same
    // frame, after the tweens and before LateUpdate.
    main.onUpdate = [&](Scripted&) {
        log.AddAtFrame("Update");
        runtime.MainQueue().Post([&] { log.AddAtFrame("Posted"); });
        runtime.Timers().Schedule(0.0, [&] { log.AddAtFrame("Timer"); });
        if (Time::FrameCount() == 3) {
            Scripted& victim = scene.CreateGameObject("victim").AddComponent<Scripted>();
            victim.onDestroy = [&](Scripted&) { log.AddAtFrame("Destroyed victim"); };
            // The object is destroyed within the update that created it, yet its entry is expected
            // after Render, which shows that Destroy is deferred to the end of the frame.
            Destroy(victim.GetGameObject());
            runtime.RequestSceneLoad("next");
        }
    };
    main.onLateUpdate = [&](Scripted&) { log.AddAtFrame("LateUpdate"); };
    main.onDestroy = [&](Scripted&) { log.AddAtFrame("Destroyed main"); };

    runtime.Run(3);
    // No physics entry is expected because game time is still 0, and no routine entry because the
    // coroutine has only just begun waiting.
    EXPECT_EQ(OfFrame(log.calls, 1), (std::vector<std::string>{"Input@1", "Ui@1", "Start@1", "Update@1", "Tween@1",
                                                               "Posted@1", "Timer@1", "LateUpdate@1", "Camera@1", "Render@1"}));
    // Frame 3 is the first with a physics step due (game time 2/60 s).
    EXPECT_EQ(OfFrame(log.calls, 3),
              (std::vector<std::string>{"Input@3", "Ui@3", "Physics@3", "Update@3", "Routine@3", "Tween@3", "Posted@3",
                                        "Timer@3", "LateUpdate@3", "Camera@3", "Render@3", "Destroyed victim@3",
                                        "Destroyed main@3", "Load next@3"}));
}

TEST_F(RuntimeTest, AHeadlessRunNeverRenders) {
    AllHooks hooks(log);
    hooks.RegisterWith(runtime);
    Frames(3);
    for (const std::string& c : log.calls) EXPECT_EQ(c.find("Render"), std::string::npos) << c;
    // Without this the loop above would also pass on an empty log, when no hook had run at all.
    EXPECT_FALSE(log.calls.empty());
}

TEST_F(RuntimeTest, ASceneLoadHappensAtTheEndOfTheFrameAfterItsDestructions) {
    Scripted& old = AddScripted("old");
    // A Ref tests false once its object is destroyed, which lets the loader see whether the
    // destruction has already happened.
    Ref<GameObject> doomed(&scene.CreateGameObject("doomed"));
    std::vector<std::string> loaded;
    bool destroyedWhenLoading = false;
    runtime.SetSceneLoader([&](const std::string& name) {
        loaded.push_back(name);
        // Must be read before CloseScenes, which would take the object away in any case and make
        // the check prove nothing.
        destroyedWhenLoading = !doomed;
        runtime.Scenes().CloseScenes();
        runtime.Scenes().CreateScene(name);
        return true;
    });
    // Runs in one frame only, since the load at the end of that frame closes the scene that holds
    // this behaviour.
    old.onUpdate = [&](Scripted&) {
        Destroy(*doomed);
        runtime.RequestSceneLoad("Level1");
        runtime.RequestSceneLoad("Level2");  // the later request wins
        EXPECT_TRUE(loaded.empty());
    };
    Log::Capture capture;
    Frames(1);
    EXPECT_EQ(loaded, std::vector<std::string>{"Level2"});
    EXPECT_TRUE(destroyedWhenLoading);
    ASSERT_EQ(runtime.Scenes().Scenes().size(), 1u);
    EXPECT_EQ(runtime.Scenes().Scenes().front()->Name(), "Level2");
    EXPECT_TRUE(runtime.PendingSceneLoad().empty());
    EXPECT_TRUE(capture.Contains("[Info] loading scene Level2"));
    // Two further frames show that neither the dropped Level1 nor the finished Level2 is loaded
    // later.
    Frames(2);
    EXPECT_EQ(loaded.size(), 1u);
}

TEST_F(RuntimeTest, AFailedOrImpossibleSceneLoadIsAnErrorLineAndKeepsTheOpenScenes) {
    Ref<Scripted> kept(&AddScripted("kept"));
    Log::Capture capture;
    runtime.RequestSceneLoad("Nowhere");
    Frames(1);
    EXPECT_TRUE(capture.Contains("[Error] cannot load scene Nowhere: no scene loader"));
    // This loader refuses without touching any scene, so the checks below show that the runtime
    // itself closes nothing when a load fails.
    runtime.SetSceneLoader([](const std::string&) { return false; });
    runtime.RequestSceneLoad("Broken");
    Frames(1);
    EXPECT_TRUE(capture.Contains("[Error] scene load failed: Broken"));
    EXPECT_TRUE(kept);
    EXPECT_EQ(runtime.Scenes().Scenes().size(), 1u);
}

TEST_F(RuntimeTest, RunStopsAfterTheFrameThatAskedToQuit) {
    Scripted& b = AddScripted("quitter");
    b.onUpdate = [&](Scripted&) {
        // Asked in frame 5 of 100, so Run must return before a frame 6 begins.
        if (Time::FrameCount() == 5) runtime.RequestQuit();
    };
    runtime.Run(100);
    EXPECT_EQ(Time::FrameCount(), 5u);
    EXPECT_TRUE(runtime.QuitRequested());
}

TEST_F(RuntimeTest, WorkPostedFromAnotherThreadRunsInStepFour) {
    SyncContext context = MainThreadQueue::Current();  // the runtime made its queue current
    ASSERT_TRUE(context.IsAlive());
    std::thread worker([&] { context.Post([&] { log.AddAtFrame("result"); }); });
    // Joining before any frame runs guarantees that the callback is already queued for frame 1,
    // which makes the expected order certain. The worker only posts; the log is written when the
    // main thread drains its queue.
    worker.join();
    Scripted& b = AddScripted("a");
    b.onUpdate = [&](Scripted&) { log.AddAtFrame("Update"); };
    b.onLateUpdate = [&](Scripted&) { log.AddAtFrame("LateUpdate"); };
    Frames(1);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"Update@1", "result@1", "LateUpdate@1"}));
}

TEST_F(RuntimeTest, WithFixedFramesAWorkerResultArrivesInTheFrameItsJobStarted) {
    WorkerPool pool(2);
    // The service holds a pointer to a local pool, so it is cleared below before the pool goes out
    // of scope.
    Service<WorkerPool>::Set(&pool);
    SyncContext context = MainThreadQueue::Current();
    Scripted& b = AddScripted("a");
    b.onUpdate = [&](Scripted&) {
        if (Time::FrameCount() != 2) return;
        // However long the job takes, its result is there at this frame's drain.
        ASSERT_TRUE(pool.Submit([&] {
            // The delay gives the frame time to overtake the job if nothing waits for it. In that
            // case LateUpdate@2 would come before the result, or the result would carry a later
            // frame number.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            context.Post([&] { log.AddAtFrame("result"); });
        }));
    };
    b.onLateUpdate = [&](Scripted&) { log.AddAtFrame("LateUpdate"); };
    Frames(3);
    Service<WorkerPool>::Clear();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"LateUpdate@1", "result@2", "LateUpdate@2", "LateUpdate@3"}));
}

TEST_F(RuntimeTest, BehavioursUpdateInCreationOrderAndStartBeforeTheirFirstUpdate) {
    for (const char* name : {"a", "b", "c"}) {
        Scripted& s = AddScripted(name);
        // The name is captured by value because the loop variable is gone by the time the callback
        // runs; the log is still captured by reference. The expected list puts all three starts
        // before the first update.
        s.onStart = [&, name](Scripted&) { log.AddAtFrame(std::string("Start ") + name); };
        s.onUpdate = [&, name](Scripted&) { log.AddAtFrame(std::string("Update ") + name); };
    }
    Frames(2);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"Start a@1", "Start b@1", "Start c@1", "Update a@1", "Update b@1",
                                                   "Update c@1", "Update a@2", "Update b@2", "Update c@2"}));
}

TEST_F(RuntimeTest, ABehaviourSwitchedDuringAPassTakesPartInItAsItIsWhenThePassReachesIt) {
    Scripted* made[4] = {};
    const char* names[] = {"a", "b", "c", "d"};
    for (int i = 0; i < 4; ++i) {
        const std::string name = names[i];
        made[i] = &AddScripted(name);
        made[i]->onUpdate = [&, name](Scripted&) { log.AddAtFrame("Update " + name); };
        made[i]->onLateUpdate = [&, name](Scripted&) { log.AddAtFrame("Late " + name); };
    }
    // The order a, b, c, d is also the order of each pass, so whether a switch takes effect in the
    // current pass depends on who makes it.
    Scripted& a = *made[0];
    Scripted& b = *made[1];
    Scripted& c = *made[2];
    Scripted& d = *made[3];
    a.onUpdate = [&](Scripted&) {
        log.AddAtFrame("Update a");
        // Frame 2: b switched off, d's object off; frame 3: d's object on again.
        if (Time::FrameCount() == 2) {
            // Since a runs first, b and d are already off when the pass reaches them, so neither
            // has an update or late update in frame 2. For the same reason d, switched on by a in
            // frame 3, still updates in that frame.
            b.SetEnabled(false);
            d.GetGameObject().SetActive(false);
        }
        if (Time::FrameCount() == 3) d.GetGameObject().SetActive(true);
    };
    c.onUpdate = [&](Scripted&) {
        log.AddAtFrame("Update c");
        // Frame 3: b, before c, on again: too late for this frame's updates, in time for its late updates.
        if (Time::FrameCount() == 3) b.SetEnabled(true);
    };
    Frames(1);
    // Drops the entries of frame 1, where all four simply run, so the expected list covers frames
    // 2 to 4.
    log.calls.clear();
    Frames(3);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"Update a@2", "Update c@2", "Late a@2", "Late c@2",
                                                   "Update a@3", "Update c@3", "Update d@3", "Late a@3", "Late b@3",
                                                   "Late c@3", "Late d@3", "Update a@4", "Update b@4", "Update c@4",
                                                   "Update d@4", "Late a@4", "Late b@4", "Late c@4", "Late d@4"}));
}

}  // namespace
