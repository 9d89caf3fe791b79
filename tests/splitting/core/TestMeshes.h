#pragma once
// Generated closed meshes (outward-facing triangles) and the measurements the property tests
// and benchmarks use. Shared by tests, benchmarks and the fuzz harness.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "splitting/core/MeshData.h"
#include "splitting/core/MeshSnapshot.h"

namespace Orvan::Splitting::TestMeshes {

constexpr float kPi = 3.14159265358979f;

inline Vector3 Normalized(Vector3 v) {
    const float l = std::sqrt(SqrMagnitude(v));
    return l > 0 ? v * (1.0f / l) : Vector3{0, 0, 0};
}

inline void AddVertex(MeshSnapshot& m, Vector3 p, Vector3 n, Vector3 tangent, Vector2 uv) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
    const Vector3 t = Normalized(tangent);
    m.tangents.push_back({t.x, t.y, t.z, 1.0f});
    m.uv.push_back(uv);
}

inline void AddTri(Array<int32_t>& list, int a, int b, int c) {
    list.push_back(a);
    list.push_back(b);
    list.push_back(c);
}

/// A grid of (nu + seam) x nv vertices over f(u, v), u wrapping; quads (i, j) split in two.
/// `seam`: the u = 1 column is a copy of u = 0 (as art meshes have for their texture seam).
template <typename F>
void WrappedGrid(MeshSnapshot& m, Array<int32_t>& list, int nu, int nv, bool wrapV, bool seam, F&& f) {
    const int base = static_cast<int>(m.vertices.size());
    const int cols = nu + (seam ? 1 : 0);
    const int rows = nv + ((wrapV && !seam) ? 0 : 1);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            const float u = static_cast<float>(i) / nu, v = static_cast<float>(j) / nv;
            Vector3 p, n, t;
            f(u, v, p, n, t);
            AddVertex(m, p, n, t, {u, v});
        }
    auto at = [&](int i, int j) {
        if (!seam) i %= nu;
        if (wrapV && !seam) j %= nv;
        return base + j * cols + i;
    };
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            AddTri(list, at(i, j), at(i, j + 1), at(i + 1, j + 1));
            AddTri(list, at(i, j), at(i + 1, j + 1), at(i + 1, j));
        }
}

/// UV sphere of `rings` latitude bands and `segments` longitudes, pole vertices shared:
/// 2 * segments * (rings - 1) triangles.
inline MeshSnapshot UVSphere(int rings, int segments, float radius = 1.0f, bool seam = false) {
    MeshSnapshot m;
    m.subMeshes.resize(1);
    Array<int32_t>& list = m.subMeshes[0];
    AddVertex(m, {0, radius, 0}, {0, 1, 0}, {1, 0, 0}, {0.5f, 0});
    const int cols = segments + (seam ? 1 : 0);
    for (int j = 1; j < rings; ++j) {
        const float theta = kPi * j / rings;
        for (int i = 0; i < cols; ++i) {
            const float phi = 2 * kPi * i / segments;
            const Vector3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            AddVertex(m, n * radius, n, {-std::sin(phi), 0, std::cos(phi)}, {static_cast<float>(i) / segments, static_cast<float>(j) / rings});
        }
    }
    const int south = static_cast<int>(m.vertices.size());
    AddVertex(m, {0, -radius, 0}, {0, -1, 0}, {1, 0, 0}, {0.5f, 1});
    auto ring = [&](int j, int i) { return 1 + (j - 1) * cols + (seam ? i : i % segments); };
    // Winding: with y up and phi growing from +x towards +z, (north, i+1, i) faces out.
    for (int i = 0; i < segments; ++i) AddTri(list, 0, ring(1, i + 1), ring(1, i));
    for (int j = 1; j < rings - 1; ++j)
        for (int i = 0; i < segments; ++i) {
            AddTri(list, ring(j, i), ring(j, i + 1), ring(j + 1, i + 1));
            AddTri(list, ring(j, i), ring(j + 1, i + 1), ring(j + 1, i));
        }
    for (int i = 0; i < segments; ++i) AddTri(list, south, ring(rings - 1, i), ring(rings - 1, i + 1));
    return m;
}

/// Torus around the y axis: 2 * major * minor triangles.
inline MeshSnapshot Torus(int major, int minor, float R = 1.0f, float r = 0.35f, bool seam = false) {
    MeshSnapshot m;
    m.subMeshes.resize(1);
    WrappedGrid(m, m.subMeshes[0], major, minor, true, seam, [&](float u, float v, Vector3& p, Vector3& n, Vector3& t) {
        const float a = 2 * kPi * u, b = 2 * kPi * v;
        const Vector3 c{std::cos(a) * R, 0, std::sin(a) * R};
        n = {std::cos(b) * std::cos(a), std::sin(b), std::cos(b) * std::sin(a)};
        p = c + n * r;
        t = {-std::sin(a), 0, std::cos(a)};
    });
    return m;
}

/// Axis-aligned cube of half size h, each face an n x n grid with its own vertices (hard
/// edges), one submesh per pair of opposite faces: three submeshes.
inline MeshSnapshot Cube(int n, float h = 1.0f) {
    MeshSnapshot m;
    m.subMeshes.resize(3);
    const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a)
        for (int sgn = -1; sgn <= 1; sgn += 2) {
            const Vector3 normal = axes[a] * static_cast<float>(sgn);
            const Vector3 u = axes[(a + 1) % 3], w = axes[(a + 2) % 3];
            // Swap the grid directions on one of the two faces so that both face outwards.
            const Vector3 du = sgn > 0 ? w : u, dv = sgn > 0 ? u : w;
            const int base = static_cast<int>(m.vertices.size());
            for (int j = 0; j <= n; ++j)
                for (int i = 0; i <= n; ++i) {
                    const float s = -h + 2 * h * i / n, t = -h + 2 * h * j / n;
                    AddVertex(m, normal * h + du * s + dv * t, normal, du, {static_cast<float>(i) / n, static_cast<float>(j) / n});
                }
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    const int q = base + j * (n + 1) + i;
                    AddTri(m.subMeshes[static_cast<size_t>(a)], q, q + n + 1, q + n + 2);
                    AddTri(m.subMeshes[static_cast<size_t>(a)], q, q + n + 2, q + 1);
                }
        }
    return m;
}

/// Hollow tube along y: outer and inner walls and two annular ends, all welded.
inline MeshSnapshot HollowTube(int segments, int lengthSegments, float rOuter = 1.0f, float rInner = 0.6f, float halfLength = 1.0f) {
    MeshSnapshot m;
    m.subMeshes.resize(1);
    Array<int32_t>& list = m.subMeshes[0];
    // Vertex (ring k: 0 outer, 1 inner; level j; angle i).
    auto idx = [&](int k, int j, int i) { return (k * (lengthSegments + 1) + j) * segments + (i % segments); };
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j <= lengthSegments; ++j)
            for (int i = 0; i < segments; ++i) {
                const float a = 2 * kPi * i / segments, r = k == 0 ? rOuter : rInner;
                const float y = -halfLength + 2 * halfLength * j / lengthSegments;
                const Vector3 radial{std::cos(a), 0, std::sin(a)};
                AddVertex(m, {radial.x * r, y, radial.z * r}, k == 0 ? radial : -radial, {-std::sin(a), 0, std::cos(a)},
                          {static_cast<float>(i) / segments, static_cast<float>(j) / lengthSegments});
            }
    for (int j = 0; j < lengthSegments; ++j)
        for (int i = 0; i < segments; ++i) {
            // outer wall faces out, inner wall faces the axis
            AddTri(list, idx(0, j, i), idx(0, j + 1, i + 1), idx(0, j, i + 1));
            AddTri(list, idx(0, j, i), idx(0, j + 1, i), idx(0, j + 1, i + 1));
            AddTri(list, idx(1, j, i), idx(1, j, i + 1), idx(1, j + 1, i + 1));
            AddTri(list, idx(1, j, i), idx(1, j + 1, i + 1), idx(1, j + 1, i));
        }
    const int top = lengthSegments;
    for (int i = 0; i < segments; ++i) {
        AddTri(list, idx(0, top, i), idx(1, top, i), idx(1, top, i + 1));
        AddTri(list, idx(0, top, i), idx(1, top, i + 1), idx(0, top, i + 1));
        AddTri(list, idx(0, 0, i), idx(0, 0, i + 1), idx(1, 0, i + 1));
        AddTri(list, idx(0, 0, i), idx(1, 0, i + 1), idx(1, 0, i));
    }
    return m;
}

/// Area of triangle (a, b, c) in double precision.
inline double TriangleArea(Vector3 a, Vector3 b, Vector3 c) {
    const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z, vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    const double x = uy * vz - uz * vy, y = uz * vx - ux * vz, z = ux * vy - uy * vx;
    return 0.5 * std::sqrt(x * x + y * y + z * z);
}

/// Summed triangle area of index lists over positions.
template <typename Lists>
double SurfaceArea(const Lists& lists, const Vector3* p, size_t first = 0, size_t last = SIZE_MAX) {
    double area = 0;
    for (size_t s = first; s < lists.size() && s < last; ++s)
        for (size_t j = 0; j + 2 < lists[s].size(); j += 3) area += TriangleArea(p[lists[s][j]], p[lists[s][j + 1]], p[lists[s][j + 2]]);
    return area;
}

/// Outward-facing test for a triangle of a mesh around `centre`.
inline bool FacesAway(Vector3 a, Vector3 b, Vector3 c, Vector3 centre) {
    const Vector3 n = Cross(b - a, c - a);
    return Dot(n, (a + b + c) * (1.0f / 3) - centre) > 0;
}

/// True when, with vertices welded by exact position, every directed edge (a, b) of the
/// triangles occurs exactly once and its reverse (b, a) exactly once: closed and consistently
/// wound. `firstBad` gets a description of the first failing edge.
inline bool IsClosedAndOriented(const MeshData& d, std::string* firstBad = nullptr) {
    std::map<std::tuple<float, float, float>, int> weld;
    std::vector<Vector3> at;
    std::vector<int> id(d.vertices.size());
    for (size_t i = 0; i < d.vertices.size(); ++i) {
        const Vector3 p = d.vertices[i];
        auto [it, inserted] = weld.emplace(std::make_tuple(p.x, p.y, p.z), static_cast<int>(weld.size()));
        id[i] = it->second;
        if (inserted) at.push_back(p);
    }
    std::map<std::pair<int, int>, int> directed;
    for (const auto& list : d.trianglesSubmeshes)
        for (size_t j = 0; j + 2 < list.size(); j += 3) {
            const int a = id[static_cast<size_t>(list[j])], b = id[static_cast<size_t>(list[j + 1])], c = id[static_cast<size_t>(list[j + 2])];
            if (a == b || b == c || c == a) continue;  // a collapsed triangle has no area and no edges
            ++directed[{a, b}];
            ++directed[{b, c}];
            ++directed[{c, a}];
        }
    for (const auto& [edge, count] : directed) {
        auto reverse = directed.find({edge.second, edge.first});
        const int back = reverse == directed.end() ? 0 : reverse->second;
        if (count != 1 || back != 1) {
            if (firstBad) {
                std::ostringstream o;
                const Vector3 a = at[static_cast<size_t>(edge.first)], b = at[static_cast<size_t>(edge.second)];
                o << "edge (" << a.x << ", " << a.y << ", " << a.z << ") -> (" << b.x << ", " << b.y << ", " << b.z << ") x" << count << ", reverse x" << back;
                *firstBad = o.str();
            }
            return false;
        }
    }
    return true;
}

}  // namespace Orvan::Splitting::TestMeshes
