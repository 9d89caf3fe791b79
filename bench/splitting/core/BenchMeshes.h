#pragma once
// The benchmark meshes: closed UV spheres and tori of about 1e3 to 1e6 triangles with normals,
// tangents and one UV channel, and the off-centre oblique plane that cuts them.

#include <chrono>
#include <cstring>
#include <map>
#include <vector>

#include "TestMeshes.h"
#include "splitting/core/PointPlane.h"

namespace Orvan::Splitting::Bench {

/// Grid resolution n for about `triangles`: spheres of n rings and 2n segments, tori of 2n x n.
inline int Resolution(int triangles) {
    switch (triangles) {
        case 1000: return 16;
        case 10000: return 50;
        case 100000: return 158;
        default: return 500;
    }
}

/// shape 0: sphere, 1: torus. `seam`: texture seam vertices doubled, as art meshes have.
inline const MeshSnapshot& Mesh(int shape, int triangles, bool seam) {
    static std::map<std::tuple<int, int, bool>, MeshSnapshot> cache;
    auto key = std::make_tuple(shape, triangles, seam);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    const int n = Resolution(triangles);
    MeshSnapshot m = shape == 0 ? TestMeshes::UVSphere(n, 2 * n, 1.0f, seam) : TestMeshes::Torus(2 * n, n, 1.0f, 0.35f, seam);
    return cache.emplace(key, std::move(m)).first->second;
}

inline PointPlane Plane() { return PointPlane({0.13f, 0.21f, -0.07f}, Vector3{0.3f, 0.8f, 0.5f}); }

/// Seconds per memcpy of `bytes` between two touched buffers (best of a few rounds).
inline double MemcpySeconds(size_t bytes) {
    static std::map<size_t, double> cache;
    if (auto it = cache.find(bytes); it != cache.end()) return it->second;
    std::vector<char> from(bytes, 1), to(bytes, 2);
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        const int reps = bytes > (64u << 20) ? 2 : static_cast<int>(std::max<size_t>(2, (256u << 20) / std::max<size_t>(bytes, 1)));
        const auto t0 = std::chrono::steady_clock::now();
        for (int r = 0; r < reps; ++r) {
            std::memcpy(to.data(), from.data(), bytes);
            asm volatile("" : : "r"(to.data()) : "memory");
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / reps;
        best = std::min(best, s);
    }
    return cache[bytes] = best;
}

}  // namespace Orvan::Splitting::Bench
