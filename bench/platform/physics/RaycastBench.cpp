// Ray casts per second against a scene of 1 000 colliders (boxes, spheres and capsules on a
// 10 x 10 x 10 grid, every tenth one part of a kinematic body), and the cost of one fixed step.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/engine/SceneManager.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PrimitiveColliders.h"

using namespace Engine;

namespace {

struct ColliderField {
    // The manager has to stay declared above the scene: members are initialised in declaration
    // order, and the scene reference comes from a call on the manager.
    SceneManager manager;
    Scene& scene = manager.CreateScene("bench");
    std::vector<Ray> rays;

    explicit ColliderField(int dynamicBodies = 0) {
        int n = 0;
        for (int x = 0; x < 10; ++x) {
            for (int y = 0; y < 10; ++y) {
                for (int z = 0; z < 10; ++z, ++n) {
                    GameObject& go = scene.CreateGameObject("c");
                    go.GetTransform().SetPosition({x * 3.0f, y * 3.0f, z * 3.0f});
                    // Layers cycle through 0 to 3, which lets a layer mask drop a quarter of the
                    // colliders.
                    go.SetLayer(n % 4);
                    switch (n % 3) {
                        case 0: go.AddComponent<BoxCollider>(); break;
                        case 1: go.AddComponent<SphereCollider>(); break;
                        default: go.AddComponent<CapsuleCollider>(); break;
                    }
                    if (n % 10 == 0) go.AddComponent<Rigidbody>().SetKinematic(true);
                    // Triggers are every seventh collider, 143 of the 1000. As 3, 4, 7 and 10 have
                    // different cycles, shapes, layers, triggers and bodies mix: n = 70 is a
                    // kinematic sphere trigger on layer 2.
                    if (n % 7 == 0) go.GetComponent<Collider>()->SetTrigger(true);
                }
            }
        }
        for (int i = 0; i < dynamicBodies; ++i) {
            GameObject& go = scene.CreateGameObject("d");
            // The bodies start above the grid, whose top centres are at y = 27, and between its
            // columns. Each is 1.1 higher than the one before, more than the 0.8 diameter, so no
            // two overlap at the start. For i = 10 the position is (4.5, 43, 4.5).
            go.GetTransform().SetPosition({1.5f + (i % 9) * 3.0f, 32.0f + i * 1.1f, 1.5f + (i / 9 % 9) * 3.0f});
            go.AddComponent<Rigidbody>();
            go.AddComponent<SphereCollider>().SetRadius(0.4f);
        }
        // A fixed seed gives the same rays in each run of a build, so timings can be compared.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> pos(-5.0f, 32.0f), dir(-1.0f, 1.0f);
        // The count must stay a power of two: the benchmarks wrap their index with & 4095.
        for (int i = 0; i < 4096; ++i) rays.emplace_back(Vector3(pos(rng), pos(rng), pos(rng)), Vector3(dir(rng), dir(rng), dir(rng)));
        // One step runs here, before any timed loop, so what the first step does with newly made
        // colliders is not measured.
        Physics::Simulate(Physics::kFixedTimeStep);
    }
};

void BM_RaycastNearest(benchmark::State& state) {
    ColliderField field;
    const float maxDistance = static_cast<float>(state.range(0));
    std::size_t i = 0, hits = 0;
    RaycastHit hit;
    for (auto _ : state) {
        const Ray& ray = field.rays[i++ & 4095];
        // Bit 2 of the mask is clear while bits 0, 1 and 3 are set, so the filtering by layer is
        // part of the measured cost.
        hits += Physics::Raycast(ray, hit, maxDistance, LayerMask{0b1011u}) ? 1 : 0;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastNearest)->Arg(5)->Arg(50);

void BM_RaycastAll(benchmark::State& state) {
    ColliderField field;
    std::vector<RaycastHit> hits;
    // The vector is reused by all casts, and up to 64 hits fit without growing it inside the timed
    // loop.
    hits.reserve(64);
    std::size_t i = 0;
    for (auto _ : state) {
        Physics::RaycastAll(field.rays[i++ & 4095], hits, 50.0f);
        benchmark::DoNotOptimize(hits.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_RaycastAll);

void BM_FixedStep(benchmark::State& state) {
    ColliderField field(static_cast<int>(state.range(0)));
    // Each iteration advances the same scene, so the bodies move on from step to step and the
    // result is an average over a changing state, not the cost of one fixed arrangement.
    for (auto _ : state) Physics::Simulate(Physics::kFixedTimeStep);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_FixedStep)->Arg(0)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
