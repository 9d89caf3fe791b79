// A split the game's way, end to end on the main thread: Splittable::Split on a sphere whose mesh
// carries every static channel (position, normal, tangent, two texture coordinates, colour: 18
// floats a vertex, about 24 words a vertex with its share of the indices), snapshot, geometry,
// caps, both sides' arrays and the pieces with their display and physics meshes; collider bakes
// left out. Compared with a memcpy of the source mesh's bytes between two touched buffers.
//
// The process keeps freed memory as the game does (Engine::KeepFreedMemory). Three figures:
// cold: the first split of a fresh process whose free memory has been handed back to the system,
//   nothing made ready for it;
// prepared cold: the same, after Splittable::PrepareCuts(2) as a runner's spawn does it while the
//   level loads (ready copies with their meshes, the splitter's working memory), the caches then
//   flushed by writing a buffer twice the last-level cache, as the frames between a spawn and the
//   first cut would;
// warm: the median of the splits after the first, each on the same source, the pieces of the one
//   before destroyed. Page faults are the process's minor faults over the split.
//
// A further line per size, from a process of its own, parts the split into its stages: the
// snapshot copy alone (what an asynchronous split copies; a synchronous one reads the mesh in
// place), MeshSplitter::SplitMesh (geometry, and each side written into its display and physics
// meshes), and the four engine meshes handed out for the pieces (CreateMesh and Mesh of each
// side); what the whole split costs beyond them is the piece objects.
//
//   bench_splitting_engine [triangles ...]      default: 100000 1000000, 16 splits each
//   bench_splitting_engine --splits N [--prepared] triangles  N splits in this process (for a profiler)
//   bench_splitting_engine --stages [triangles ...]  the stage lines only
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/ProcessMemory.h"
#include "platform/engine/Runtime.h"
#include "platform/geometry/ProceduralMesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderAssets.h"
#include "splitting/Splittable.h"
#include "splitting/SplittingComponents.h"

namespace {

using namespace Engine;
namespace S = Orvan::Splitting;
using Clock = std::chrono::steady_clock;

long MinorFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

double MemcpySeconds(size_t bytes) {
    std::vector<char> from(bytes, 1), to(bytes, 2);
    double best = 1e9;
    for (int round = 0; round < 7; ++round) {
        const auto t0 = Clock::now();
        std::memcpy(to.data(), from.data(), bytes);
        asm volatile("" : : "r"(to.data()) : "memory");
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    return best;
}

// Sphere of about `triangles` triangles with every static channel filled.
MeshPtr SourceMesh(int triangles) {
    const int rings = std::max(3, static_cast<int>(std::sqrt(triangles / 4.0)) + 1);
    const int segments = std::max(3, triangles / (2 * (rings - 1)));
    MeshPtr m = CreateSphereMesh(0.5f, segments, rings);
    m->SetName("BenchHead");
    m->RecalculateTangents();
    m->uv2.reserve(m->vertices.size());
    m->colors.reserve(m->vertices.size());
    for (const Vector3& p : m->vertices) {
        m->uv2.emplace_back(p.x + 0.5f, p.z + 0.5f);
        m->colors.push_back(Color{0.5f + p.x, 0.5f + p.y, 0.5f + p.z, 1.0f});
    }
    return m;
}

size_t MeshBytes(const Mesh& m) {
    size_t b = m.vertices.size() * sizeof(Vector3) + m.normals.size() * sizeof(Vector3) + m.tangents.size() * sizeof(Vector4) +
               m.uv.size() * sizeof(Vector2) + m.uv2.size() * sizeof(Vector2) + m.colors.size() * sizeof(Color);
    for (const auto& s : m.submeshes) b += s.size() * sizeof(uint32_t);
    return b;
}

struct Figures {
    double seconds;
    long faults;
};

template <typename F>
Figures Measure(F&& f) {
    const long f0 = MinorFaults();
    const auto t0 = Clock::now();
    f();
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    return {s, MinorFaults() - f0};
}

double MedianSeconds(std::vector<Figures> runs) {
    std::sort(runs.begin(), runs.end(), [](const Figures& a, const Figures& b) { return a.seconds < b.seconds; });
    return runs[runs.size() / 2].seconds;
}

const S::PointPlane kPlane(S::Vector3{0.013f, 0.021f, -0.007f}, S::Vector3{0.3f, 0.8f, 0.5f});

// The stages of the same split on the same source, the first SplitMesh of the process cold.
void RunStages(int triangles, int splits) {
    Log::SetMinimumLevel(LogLevel::Warning);
    Runtime runtime;
    Scene& scene = runtime.Scenes().CreateScene("bench");
    GameObject& head = scene.CreateGameObject("Head");
    auto& filter = head.AddComponent<MeshFilter>();
    filter.sharedMesh = SourceMesh(triangles);
    const Mesh& source = *filter.sharedMesh;
    const double copy = MemcpySeconds(MeshBytes(source));
    auto splitter = std::make_shared<S::MeshSplitter>();
    malloc_trim(0);

    std::vector<Figures> geometry, meshes, snapshots;
    S::MeshSnapshot snapshot;
    for (int i = 0; i < splits; ++i) {
        std::optional<S::EngineMeshSplitData> data;
        geometry.push_back(Measure([&] { data = splitter->SplitMesh(filter, kPlane); }));
        if (!data) {
            std::fprintf(stderr, "the plane did not cut the mesh\n");
            std::exit(1);
        }
        meshes.push_back(Measure([&] {
            for (S::EngineMeshData* side : {&data->posMeshData, &data->negMeshData}) {
                side->CreateMesh("BenchHead");
                side->Mesh();
            }
        }));
        splitter->Recycle(std::move(*data));
        snapshots.push_back(Measure([&] { S::TakeSnapshot(source, snapshot); }));
    }
    const Figures cold = geometry.front();
    geometry.erase(geometry.begin());
    meshes.erase(meshes.begin());
    const double g = MedianSeconds(geometry), m = MedianSeconds(meshes), c = MedianSeconds(snapshots);
    std::printf("  stages (warm medians; memcpy %.3f ms): snapshot copy %.3f ms = %.1fx | SplitMesh %.3f ms = %.1fx, cold %.3f ms = %.1fx, "
                "%ld faults | four engine meshes handed out %.3f ms = %.1fx\n",
                copy * 1e3, c * 1e3, c / copy, g * 1e3, g / copy, cold.seconds * 1e3, cold.seconds / copy, cold.faults, m * 1e3, m / copy);
}

// Evicts what the set-up left in the caches: writes and reads a buffer well beyond the last level.
void FlushCaches() {
    std::vector<char> sweep(64u << 20);
    for (int pass = 0; pass < 2; ++pass) std::memset(sweep.data(), pass + 1, sweep.size());
    asm volatile("" : : "r"(sweep.data()) : "memory");
}

void Run(int triangles, int splits, bool prepared) {
    Log::SetMinimumLevel(LogLevel::Warning);
    Runtime runtime;
    ComponentRegistry& registry = ComponentRegistry::Default();
    RegisterRenderComponents(registry);
    S::RegisterSplittingComponents(registry);
    Scene& scene = runtime.Scenes().CreateScene("bench");
    GameObject& head = scene.CreateGameObject("Head");
    auto& filter = head.AddComponent<MeshFilter>();
    filter.sharedMesh = SourceMesh(triangles);
    head.AddComponent<MeshRenderer>().sharedMaterials = {std::make_shared<Material>("Skin")};
    auto& splittable = head.AddComponent<S::Splittable>();
    splittable.targetMeshFilter = &filter;
    splittable.CapMaterial = std::make_shared<Material>("Cap");
    splittable.generateMeshColliders = false;
    const S::PointPlane& plane = kPlane;
    const Mesh& source = *filter.sharedMesh;
    const size_t bytes = MeshBytes(source);
    const double copy = MemcpySeconds(bytes);
    if (prepared) {
        splittable.PrepareCuts(2);
        FlushCaches();
    }
    malloc_trim(0);  // whatever the set-up freed goes back: the first split meets a fresh heap

    std::vector<Figures> runs;
    for (int i = 0; i < splits; ++i) {
        S::SplitResult r;
        runs.push_back(Measure([&] { r = splittable.Split(plane); }));
        if (r.IsEmpty()) {
            std::fprintf(stderr, "the plane did not cut the mesh\n");
            std::exit(1);
        }
        Destroy(*r.posObject);
        Destroy(*r.negObject);
        runtime.Tick();
    }
    std::vector<Figures> warm(runs.begin() + 1, runs.end());
    std::sort(warm.begin(), warm.end(), [](const Figures& a, const Figures& b) { return a.seconds < b.seconds; });
    const Figures& median = warm[warm.size() / 2];
    std::printf("%s %zu  vertices %zu  %.1f MB  memcpy %.3f ms | %s %.3f ms = %.1fx memcpy, %ld faults | warm median %.3f ms = %.1fx, %ld faults, best %.3f ms\n",
                prepared ? "  prepared:" : "triangles", source.TriangleCount(), source.vertices.size(), bytes / 1048576.0, copy * 1e3,
                prepared ? "prepared cold" : "cold", runs[0].seconds * 1e3, runs[0].seconds / copy, runs[0].faults, median.seconds * 1e3,
                median.seconds / copy, median.faults, warm.front().seconds * 1e3);
}

}  // namespace

int main(int argc, char** argv) {
    Engine::KeepFreedMemory();
    std::vector<int> sizes;
    int splits = 16;
    bool stages = false, prepared = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--splits") == 0 && i + 1 < argc) splits = std::max(2, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--stages") == 0) stages = true;
        else if (std::strcmp(argv[i], "--prepared") == 0) prepared = true;
        else sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty()) sizes = {100000, 1000000};
    // Each size and each line in a process of its own, so that every cold figure is a first split.
    if (sizes.size() == 1) {
        if (stages) RunStages(sizes[0], splits);
        else Run(sizes[0], splits, prepared);
        return 0;
    }
    for (int n : sizes)
        for (const char* mode : {"", " --prepared", " --stages"}) {
            if (stages && std::strcmp(mode, " --stages") != 0) continue;
            const std::string cmd = std::string(argv[0]) + mode + " --splits " + std::to_string(splits) + " " + std::to_string(n);
            if (std::system(cmd.c_str()) != 0) return 1;
        }
    return 0;
}
