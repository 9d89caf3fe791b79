// A steady-state frame must not touch the heap: every allocation made while frames run is counted.
#include <gtest/gtest.h>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Runtime.h"
#include "support/AllocationCounter.h"

using namespace Engine;

namespace {

// One object takes all five hook roles and counts into one field, so the total shows that the
// hooks were called without telling which.
struct NullHooks : InputHook, UiHook, PhysicsHook, TweenHook, CameraHook {
    int calls = 0;
    void PollInput(double) override { ++calls; }
    void RouteInput() override { ++calls; }
    void FixedStep(float) override { ++calls; }
    void Advance(float) override { ++calls; }
    void UpdateCameras(float) override { ++calls; }
};

class Spinner : public Behaviour {
    ENGINE_COMPONENT(Spinner)
protected:
    void Update() override { GetTransform().Rotate({0, 90.0f * Time::DeltaTime(), 0}); }
    void LateUpdate() override { GetTransform().Translate({0, 0, Time::DeltaTime()}); }
};

// Never returns, so the routine goes through its four kinds of wait for as long as the runtime
// runs it. The counter is held by reference and must outlive every resumption.
Routine Pulse(int& steps) {
    for (;;) {
        co_await NextFrame();
        ++steps;
        co_await WaitSeconds(0.1);
        ++steps;
        co_await WaitRealSeconds(0.0);
        co_await WaitUntil([] { return true; });  // the predicate is stored once, when the wait begins
    }
}

// The difference of two readings, so allocations made during setup and warm-up don't count.
std::uint64_t AllocationsOver(Runtime& runtime, int frames) {
    const std::uint64_t before = Testing::AllocationCount();
    runtime.Run(static_cast<std::uint64_t>(frames));
    return Testing::AllocationCount() - before;
}

TEST(SteadyStateFrame, AnEmptySceneAllocatesNothing) {
    Runtime runtime;
    NullHooks hooks;
    runtime.SetInputHook(&hooks);
    runtime.SetUiHook(&hooks);
    runtime.SetPhysicsHook(&hooks);
    runtime.SetTweenHook(&hooks);
    runtime.SetCameraHook(&hooks);
    runtime.Scenes().CreateScene("empty");
    runtime.Run(100);  // warm-up
    EXPECT_EQ(AllocationsOver(runtime, 1000), 0u);
    // The counter covers all 1100 frames, so this asks for more than three hook calls a frame on
    // average. It rules out a zero reached by skipping the hooks.
    EXPECT_GT(hooks.calls, 4000);
}

TEST(SteadyStateFrame, BehavioursAndWaitingRoutinesAllocateNothing) {
    Runtime runtime;
    Scene& scene = runtime.Scenes().CreateScene("busy");
    int steps = 0;
    for (int i = 0; i < 100; ++i) {
        GameObject& object = scene.CreateGameObject("spinner");
        Spinner& spinner = object.AddComponent<Spinner>();
        // Ten of the hundred spinners get a routine: i = 0, 10, up to 90.
        if (i % 10 == 0) spinner.StartRoutine(Pulse(steps));
    }
    // Warm-up, so that first-time allocations fall before the counted frames.
    runtime.Run(100);
    const int stepsBefore = steps;
    EXPECT_EQ(AllocationsOver(runtime, 1000), 0u);
    EXPECT_GT(steps, stepsBefore);  // the routines really ran meanwhile
}

}  // namespace
