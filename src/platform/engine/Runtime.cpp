#include "platform/engine/Runtime.h"

#include <cassert>

#include "platform/engine/Log.h"
#include "platform/engine/Service.h"
#include "platform/reactive/WorkerPool.h"

namespace Engine {

namespace {
Runtime* theRuntime = nullptr;
}

Runtime::Runtime(RuntimeSettings settings)
    : settings_(std::move(settings)), clock_(settings_.time, settings_.realClock) {
    assert(theRuntime == nullptr && "one Runtime at a time");
    theRuntime = this;
    queue_.MakeCurrent();
    pendingScene_.reserve(64);
}

Runtime::~Runtime() {
    // Routines first, while the objects their locals may refer to still exist.
    routines_.StopEverything();
    scenes_.CloseScenes();
    if (theRuntime == this) theRuntime = nullptr;
}

Runtime& Runtime::Instance() {
    assert(theRuntime != nullptr && "no Runtime");
    return *theRuntime;
}

bool Runtime::HasInstance() { return theRuntime != nullptr; }

void Runtime::Tick() {
    assert(!ticking_ && "Tick() inside a frame");
    ticking_ = true;

    clock_.BeginFrame();
    const double now = clock_.GameTime();
    scenes_.SetGameTime(now);

    // 1. Input, and the UI's share of it before anything else sees it.
    if (input_) input_->PollInput(now);
    if (ui_) ui_->RouteInput();

    // 2. Physics at its fixed rate; the clock counts the steps even when no physics is registered.
    const int steps = clock_.TakeFixedSteps();
    if (physics_ && steps > 0) {
        const float step = static_cast<float>(clock_.Settings().fixedStep);
        clock_.SetInFixedStep(true);
        for (int i = 0; i < steps; ++i) physics_->FixedStep(step);
        clock_.SetInFixedStep(false);
    }

    // 3. Behaviours.
    scenes_.RunStarts();
    scenes_.RunUpdates();

    // 4. What waits on time or on other threads.
    routines_.ResumeDue(clock_.FrameCount(), now, clock_.RealNow());
    if (tween_) tween_->Advance(clock_.DeltaTime());
    // With fixed frames a run must repeat exactly: worker results are taken at this frame's
    // drain whatever the threads' timing, by letting the shared pool finish what it was given.
    if (settings_.time.useFixedFrameTime) {
        if (WorkerPool* workers = Service<WorkerPool>::Get()) workers->WaitIdle();
    }
    queue_.Drain();
    timers_.Tick(now);

    // 5. Late updates and the camera that follows what moved.
    scenes_.RunLateUpdates();
    if (camera_) camera_->UpdateCameras(clock_.DeltaTime());

    // 6. Drawing.
    if (render_ && !settings_.headless) render_->Render();

    // 7. End of frame.
    scenes_.RunDestructions(now);
    if (scenePending_) LoadPendingScene();

    ticking_ = false;
}

void Runtime::Run(std::uint64_t frames) {
    for (std::uint64_t i = 0; i < frames && !quitRequested_; ++i) Tick();
}

void Runtime::RequestSceneLoad(std::string name) {
    pendingScene_ = std::move(name);
    scenePending_ = true;
}

void Runtime::LoadPendingScene() {
    // Taken out first: the loader may ask for another load, which then waits for the next frame.
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    scenePending_ = false;
    if (!loader_) {
        Log::Error("cannot load scene " + name + ": no scene loader");
        return;
    }
    Log::Info("loading scene " + name);
    if (!loader_(name)) Log::Error("scene load failed: " + name);
}

}  // namespace Engine
