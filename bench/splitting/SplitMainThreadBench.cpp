// The main thread's share of an asynchronous split of a head of about 2 000 triangles: starting it
// (checks, snapshot, hand-off), the completion (piece objects, materials, physics, the colliders'
// hand-over) and attaching the baked colliders in the next drain. The worker's geometry and bakes
// are not counted. Target: at most 1 ms in all. With argument 1 the pieces come from ready copies
// made before each split (Splittable::PrepareCuts, as a runner's spawn makes them; not timed).
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "platform/anim/AnimComponents.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/geometry/ProceduralMesh.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/PhysicsFrameHook.h"
#include "platform/physics/PrimitiveColliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reactive/WorkerPool.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderAssets.h"
#include "splitting/SplitWorkers.h"
#include "splitting/Splittable.h"
#include "splitting/SplittingComponents.h"

namespace {

using namespace Engine;
namespace S = Orvan::Splitting;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// CPU seconds the calling thread has used.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_AsyncSplitMainThreadShare(benchmark::State& state) {
    WorkerPool pool(2);
    Log::SetMinimumLevel(LogLevel::Warning);
    Runtime runtime;
    PhysicsFrameHook physics;
    runtime.SetPhysicsHook(&physics);
    ComponentRegistry& registry = ComponentRegistry::Default();
    RegisterRenderComponents(registry);
    RegisterPhysicsComponents(registry);
    RegisterAnimComponents(registry);
    S::RegisterSplittingComponents(registry);
    S::SetSplitWorkerPool(&pool);
    Scene& scene = runtime.Scenes().CreateScene("bench");

    GameObject& head = scene.CreateGameObject("Head");
    auto& filter = head.AddComponent<MeshFilter>();
    filter.sharedMesh = CreateSphereMesh(0.5f, 40, 26);
    head.AddComponent<MeshRenderer>().sharedMaterials = {std::make_shared<Material>("Skin")};
    head.AddComponent<SphereCollider>().SetRadius(0.5f);
    head.AddComponent<Rigidbody>().SetUseGravity(false);
    auto& splittable = head.AddComponent<S::Splittable>();
    splittable.targetMeshFilter = &filter;
    splittable.CapMaterial = std::make_shared<Material>("Cap");
    splittable.SplitForce = 2.0f;
    const S::PointPlane plane(S::Vector3{0, 0.1f, 0}, S::Vector3{0.2f, 1, 0.1f});

    double start = 0, complete = 0, attach = 0, completeCpu = 0;
    const bool ready = state.range(0) != 0;
    for (auto _ : state) {
        if (ready) splittable.PrepareCuts(2);
        S::SplitResult result;
        const auto t0 = Clock::now();
        splittable.SplitAsync(plane, [&](const S::SplitResult& r) { result = r; });
        const auto t1 = Clock::now();
        pool.WaitIdle();  // the worker's geometry: not main-thread time
        const auto t2 = Clock::now();
        const double c2 = ThreadSeconds();
        runtime.MainQueue().Drain();  // the completion: pieces, physics, colliders handed over
        const auto t3 = Clock::now();
        completeCpu += ThreadSeconds() - c2;
        pool.WaitIdle();  // bakes in a job of their own (none: they ran with the split)
        const auto t4 = Clock::now();
        runtime.MainQueue().Drain();  // the baked colliders attached
        const auto t5 = Clock::now();
        if (result.IsEmpty()) {
            state.SkipWithError("the split produced no pieces");
            break;
        }
        start += Seconds(t1 - t0);
        complete += Seconds(t3 - t2);
        attach += Seconds(t5 - t4);
        state.SetIterationTime(Seconds((t1 - t0) + (t3 - t2) + (t5 - t4)));

        Destroy(*result.posObject);
        Destroy(*result.negObject);
        runtime.Tick();
    }
    const double n = static_cast<double>(state.iterations());
    if (n > 0) {
        state.counters["start_us"] = start / n * 1e6;
        state.counters["complete_us"] = complete / n * 1e6;
        state.counters["attach_us"] = attach / n * 1e6;
        state.counters["complete_cpu_us"] = completeCpu / n * 1e6;
    }
    state.counters["triangles"] = static_cast<double>(filter.sharedMesh->TriangleCount());
    pool.WaitIdle();
    S::SetSplitWorkerPool(nullptr);
}
BENCHMARK(BM_AsyncSplitMainThreadShare)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
