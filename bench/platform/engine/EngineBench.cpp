// Cost of one headless frame of the frame loop: empty, and with many behaviours and routines.
#include <benchmark/benchmark.h>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Runtime.h"

using namespace Engine;

namespace {

class Mover : public Behaviour {
    ENGINE_COMPONENT(Mover)
protected:
    void Update() override { GetTransform().Translate({0, 0, Time::DeltaTime()}); }
};

class Turner : public Behaviour {
    ENGINE_COMPONENT(Turner)
protected:
    void Update() override { GetTransform().Rotate({0, 90.0f * Time::DeltaTime(), 0}); }
    void LateUpdate() override { benchmark::DoNotOptimize(GetTransform().Forward()); }
};

// The loop has no exit, so a routine started once stays alive for the whole run and the number of
// running routines does not change while frames are timed. The coroutine keeps the reference, not
// the object, so the object has to outlive the routine.
Routine Blink(GameObject& object) {
    for (;;) {
        co_await WaitSeconds(0.05);
        benchmark::DoNotOptimize(object.Layer());
        co_await NextFrame();
    }
}

void EmptySceneFrame(benchmark::State& state) {
    Runtime runtime;
    runtime.Scenes().CreateScene("empty");
    // Ten frames run untimed, which keeps one-off work of the first frames out of the result.
    runtime.Run(10);
    for (auto _ : state) runtime.Tick();
}
BENCHMARK(EmptySceneFrame);

/// `range(0)` behaviours, half moving and half turning; one in ten also runs a routine.
void BehavioursFrame(benchmark::State& state) {
    Runtime runtime;
    Scene& scene = runtime.Scenes().CreateScene("busy");
    const auto count = state.range(0);
    for (int64_t i = 0; i < count; ++i) {
        GameObject& object = scene.CreateGameObject("object");
        if (i % 2 == 0) {
            object.AddComponent<Mover>();
        } else {
            Turner& turner = object.AddComponent<Turner>();
            // Values with i % 10 == 1 are odd, so they all reach this branch: 1, 11, 21 and so on,
            // 100 routines for 1000 objects.
            if (i % 10 == 1) turner.StartRoutine(Blink(object));
        }
    }
    runtime.Run(10);
    for (auto _ : state) runtime.Tick();
    // Counts behaviours rather than frames, so the reported rate is behaviours per second.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BehavioursFrame)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
