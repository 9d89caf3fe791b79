#pragma once
// The running engine: it owns the scenes, the clock, the main-thread queue, the game-time timers and
// the routines, and Tick() runs one frame. One Runtime at a time; it makes its queue the main
// thread's current one.
//
// One Tick() is one frame, in this order:
//   0. the clock starts the frame (frame count, frame time, game time);
//   1. input is polled (InputHook), then the UI event system routes it (UiHook), so clicks reach
//      buttons before any behaviour updates;
//   2. physics: the fixed 50 Hz steps due by now, at most a few (PhysicsHook::FixedStep each;
//      trigger events are dispatched inside);
//   3. pending starts, then every behaviour's Update in creation order;
//   4. routines whose wait is over resume; tweens advance (TweenHook); the main-thread queue is
//      drained (with fixed frame times, only once the WorkerPool of the service slot is idle, so
//      worker results arrive at the same frame on every run); game-time timers fire;
//   5. late updates, then the camera brain (CameraHook);
//   6. render (RenderHook), not when headless;
//   7. end of frame: deferred destructions, then a pending scene load (the open scenes are closed
//      and the scene loader opens the new one).
// A steady-state frame allocates nothing.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/FrameHooks.h"
#include "platform/engine/RoutineScheduler.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/reactive/MainThreadQueue.h"
#include "platform/reactive/TimerScheduler.h"

namespace Engine {

struct RuntimeSettings {
    /// No window: nothing is rendered. Headless runs normally keep time.useFixedFrameTime on.
    bool headless = true;
    TimeSettings time;
    /// Real time; empty: the steady clock. Tests pass a fake one.
    RealClock realClock;
};

/// Replaces the open scenes with the named one; false when it could not (it logs why), and then
/// the open scenes stay.
using SceneLoader = std::function<bool(const std::string& name)>;

class Runtime {
public:
    explicit Runtime(RuntimeSettings settings = {});
    /// Stops every routine, closes every scene (destroy hooks run), then drops timers and posts.
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    /// The live instance.
    static Runtime& Instance();
    static bool HasInstance();

    /// Runs one frame (see the order above).
    void Tick();
    /// Runs `frames` frames, fewer when a quit is requested.
    void Run(std::uint64_t frames);

    bool Headless() const { return settings_.headless; }
    SceneManager& Scenes() { return scenes_; }
    TimeKeeper& Clock() { return clock_; }
    MainThreadQueue& MainQueue() { return queue_; }
    TimerScheduler& Timers() { return timers_; }
    RoutineScheduler& Routines() { return routines_; }

    // Hooks: one of each kind; registering replaces the previous one, null removes it. The hook
    // must outlive its registration.
    void SetInputHook(InputHook* hook) { input_ = hook; }
    void SetUiHook(UiHook* hook) { ui_ = hook; }
    void SetPhysicsHook(PhysicsHook* hook) { physics_ = hook; }
    void SetTweenHook(TweenHook* hook) { tween_ = hook; }
    void SetCameraHook(CameraHook* hook) { camera_ = hook; }
    void SetRenderHook(RenderHook* hook) { render_ = hook; }

    /// Asks for scene `name` to replace the open scenes at the end of this frame; a later request in
    /// the same frame wins.
    void RequestSceneLoad(std::string name);
    /// Sets what opens a scene by name (the content system provides it).
    void SetSceneLoader(SceneLoader loader) { loader_ = std::move(loader); }
    /// The scene waiting to be loaded at the end of the frame, empty when none.
    const std::string& PendingSceneLoad() const { return pendingScene_; }

    /// Asks the app to stop after this frame (the window was closed, the game quits).
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

private:
    void LoadPendingScene();

    RuntimeSettings settings_;
    // Declared in dependency order: scenes go first on destruction, while the queue, the timers and
    // the routine scheduler that their destroy hooks may use still exist.
    TimeKeeper clock_;
    MainThreadQueue queue_;
    TimerScheduler timers_;
    RoutineScheduler routines_;
    SceneManager scenes_;

    InputHook* input_ = nullptr;
    UiHook* ui_ = nullptr;
    PhysicsHook* physics_ = nullptr;
    TweenHook* tween_ = nullptr;
    CameraHook* camera_ = nullptr;
    RenderHook* render_ = nullptr;

    SceneLoader loader_;
    std::string pendingScene_;
    bool scenePending_ = false;
    bool quitRequested_ = false;
    bool ticking_ = false;
};

}  // namespace Engine
