// End-to-end synchronous split: snapshot copied in, both MeshData out, caps included, one
// splitter reused across iterations (as one splittable object is). Reports ms per split,
// triangles per second and the ratio to a memcpy of the source mesh's bytes. recycle:1 hands
// the outputs back to the splitter after each split (fresh output memory costs page faults).

#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchMeshes.h"
#include "splitting/core/MeshSplitterBase.h"

using namespace Orvan::Splitting;

namespace {

void Split(benchmark::State& state) {
    const int shape = static_cast<int>(state.range(0));
    const int triangles = static_cast<int>(state.range(1));
    const bool recycle = state.range(2) != 0;  // hand the outputs back once "the engine has copied them"
    const MeshSnapshot& mesh = Bench::Mesh(shape, triangles, true);
    const PointPlane plane = Bench::Plane();
    MeshSplitterBase splitter;
    double seconds = 0;
    int64_t splits = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        splitter.AllocateMemory(mesh, Matrix4x4::Identity(), Quaternion::Identity(), plane);
        std::optional<MeshSplitData> data = splitter.ComputeSplitOrThrow();
        benchmark::DoNotOptimize(data);
        if (recycle && data) splitter.Recycle(std::move(*data));
        data.reset();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++splits;
        if (!splitter.Working().capLoopCount) state.SkipWithError("the plane did not cut the mesh");
    }
    const double perSplit = seconds / static_cast<double>(splits);
    const double tris = static_cast<double>(mesh.IndexCount() / 3);
    state.counters["triangles"] = tris;
    state.counters["ms"] = perSplit * 1e3;
    state.counters["tri_per_s"] = tris / perSplit;
    state.counters["memcpy_ms"] = Bench::MemcpySeconds(mesh.ByteSize()) * 1e3;
    state.counters["x_memcpy"] = perSplit / Bench::MemcpySeconds(mesh.ByteSize());
    state.counters["MB"] = static_cast<double>(mesh.ByteSize()) / (1 << 20);
}

}  // namespace

BENCHMARK(Split)
    ->ArgNames({"torus", "tris", "recycle"})
    ->ArgsProduct({{0, 1}, {1000, 10000, 100000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
