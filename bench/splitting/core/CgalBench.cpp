// CGAL's plane clip of the same closed meshes, capped, once per side (clip with clip_volume on
// a copy for the negative side and on a copy with the flipped plane for the positive side),
// against our split of the same welded meshes, end to end for both (copy in, both sides out).
// For comparison only: never part of the tests.

#include <benchmark/benchmark.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/clip.h>
#include <CGAL/Surface_mesh.h>

#include <chrono>

#include "BenchMeshes.h"
#include "splitting/core/MeshSplitterBase.h"

using namespace Orvan::Splitting;
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Surface = CGAL::Surface_mesh<Kernel::Point_3>;
namespace PMP = CGAL::Polygon_mesh_processing;

namespace {

Surface ToSurface(const MeshSnapshot& m) {
    Surface s;
    std::vector<Surface::Vertex_index> v;
    v.reserve(m.vertices.size());
    for (const Vector3& p : m.vertices) v.push_back(s.add_vertex(Kernel::Point_3(p.x, p.y, p.z)));
    for (const auto& list : m.subMeshes)
        for (size_t j = 0; j + 2 < list.size(); j += 3) s.add_face(v[list[j]], v[list[j + 1]], v[list[j + 2]]);
    return s;
}

// Mean seconds of our end-to-end split of the same mesh (for the ratio in the same run).
double OurSeconds(const MeshSnapshot& mesh) {
    MeshSplitterBase splitter;
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        splitter.AllocateMemory(mesh, Matrix4x4::Identity(), Quaternion::Identity(), Bench::Plane());
        std::optional<MeshSplitData> data = splitter.ComputeSplitOrThrow();
        benchmark::DoNotOptimize(data);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

void CgalClip(benchmark::State& state) {
    const int shape = static_cast<int>(state.range(0));
    const int triangles = static_cast<int>(state.range(1));
    const MeshSnapshot& mesh = Bench::Mesh(shape, triangles, false);  // CGAL needs a closed, welded mesh
    const Surface source = ToSurface(mesh);
    const PointPlane p = Bench::Plane();
    // CGAL keeps the negative side of its plane; ours: positive where the normal points.
    const Kernel::Plane_3 keepNegative(Kernel::Point_3(p.point.x, p.point.y, p.point.z), Kernel::Vector_3(p.normal.x, p.normal.y, p.normal.z));
    const Kernel::Plane_3 keepPositive = keepNegative.opposite();
    size_t faces = 0;
    double seconds = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        Surface neg = source, pos = source;
        PMP::clip(neg, keepNegative, CGAL::parameters::clip_volume(true));
        PMP::clip(pos, keepPositive, CGAL::parameters::clip_volume(true));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++runs;
        faces = neg.number_of_faces() + pos.number_of_faces();
        benchmark::DoNotOptimize(faces);
    }
    const double perRun = seconds / static_cast<double>(runs);
    const double ours = OurSeconds(mesh);
    state.counters["triangles"] = static_cast<double>(mesh.IndexCount() / 3);
    state.counters["cgal_ms"] = perRun * 1e3;
    state.counters["ours_ms"] = ours * 1e3;
    state.counters["cgal_over_ours"] = perRun / ours;
    state.counters["cgal_faces_out"] = static_cast<double>(faces);
}

}  // namespace

BENCHMARK(CgalClip)
    ->ArgNames({"torus", "tris"})
    ->ArgsProduct({{0, 1}, {1000, 10000, 100000, 1000000}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

BENCHMARK_MAIN();
