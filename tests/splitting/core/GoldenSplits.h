#pragma once
// A fixed set of meshes and planes whose split output is pinned by digests: every array of both
// sides, vertex and index order included, so that no change to the splitter alters its output
// unnoticed. Shared by the core's test and the engine path's test (which must give the same bytes).

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "TestMeshes.h"
#include "splitting/core/MeshData.h"
#include "splitting/core/MeshSnapshot.h"
#include "splitting/core/PointPlane.h"

namespace Orvan::Splitting::Golden {

/// 64-bit FNV-1a over bytes.
struct Digest {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    void Int(int64_t v) { Bytes(&v, sizeof v); }
    template <typename T>
    void Channel(const T* p, size_t n) {
        Int(static_cast<int64_t>(n));
        if (n) Bytes(p, n * sizeof(T));
    }
};

/// One side as the arrays a mesh is made of, whatever type holds them.
struct SideView {
    size_t vertexCount = 0;
    const Vector3* vertices = nullptr;
    const Vector3* normals = nullptr;
    size_t normalCount = 0;
    const Vector4* tangents = nullptr;
    size_t tangentCount = 0;
    const Vector2* uv = nullptr;
    size_t uvCount = 0;
    const Vector2* uv2 = nullptr;
    size_t uv2Count = 0;
    const Color* colors = nullptr;
    size_t colorCount = 0;
    /// Bone weights as (bone0..3, weight0..3) per vertex, in that order.
    std::vector<int32_t> boneBits;
    std::vector<std::vector<uint32_t>> triangles;
};

inline SideView View(const MeshData& d) {
    SideView v;
    v.vertexCount = d.vertices.size();
    v.vertices = d.vertices.data();
    v.normals = d.normals.data(), v.normalCount = d.normals.size();
    v.tangents = d.tangents.data(), v.tangentCount = d.tangents.size();
    v.uv = d.uv.data(), v.uvCount = d.uv.size();
    v.uv2 = d.uv2.data(), v.uv2Count = d.uv2.size();
    v.colors = d.colors.data(), v.colorCount = d.colors.size();
    for (const BoneWeight& w : d.boneWeights) {
        for (int k = 0; k < 4; ++k) v.boneBits.push_back(w.Bone(k));
        for (int k = 0; k < 4; ++k) {
            const float f = w.Weight(k);
            int32_t bits;
            std::memcpy(&bits, &f, 4);
            v.boneBits.push_back(bits);
        }
    }
    for (const auto& list : d.trianglesSubmeshes) v.triangles.emplace_back(list.begin(), list.end());
    return v;
}

/// Digest of one side's arrays in a fixed order; `counts` is the side's count list.
inline uint64_t SideDigest(const SideView& s, const std::vector<int32_t>& counts) {
    Digest d;
    d.Channel(s.vertices, s.vertexCount);
    d.Channel(s.normals, s.normalCount);
    d.Channel(s.tangents, s.tangentCount);
    d.Channel(s.uv, s.uvCount);
    d.Channel(s.uv2, s.uv2Count);
    d.Channel(s.colors, s.colorCount);
    d.Channel(s.boneBits.data(), s.boneBits.size());
    d.Int(static_cast<int64_t>(s.triangles.size()));
    for (const auto& t : s.triangles) d.Channel(t.data(), t.size());
    d.Channel(counts.data(), counts.size());
    return d.h;
}

/// A mesh, the object's transform and a world plane.
struct Case {
    const char* name;
    MeshSnapshot mesh;
    Matrix4x4 localToWorld = Matrix4x4::Identity();
    Quaternion rotation = Quaternion::Identity();
    PointPlane plane;
    Vector2 capUVMin{0, 0};
    Vector2 capUVMax{1, 1};
};

/// What a case must give: the two sides' digests and sizes (0 and 0: the plane misses).
struct Expected {
    uint64_t pos, neg;
    size_t posVertices, negVertices;
};

/// Every channel a mesh can carry, filled with values that vary per vertex.
inline MeshSnapshot WithEveryChannel(MeshSnapshot m) {
    const size_t n = m.vertices.size();
    for (size_t i = 0; i < n; ++i) {
        const Vector3 p = m.vertices[i];
        m.uv2.push_back({p.x * 0.5f + 0.5f, p.z * 0.25f});
        m.colors.push_back({0.5f + 0.5f * p.x, 0.5f + 0.5f * p.y, 0.25f, 1.0f - 0.125f * static_cast<float>(i % 8)});
        // Bones 0..3 by height, overlapping between neighbours; some vertices use one bone only.
        const int b = static_cast<int>((p.y + 1.0f) * 1.5f) % 4;
        if (i % 3 == 0) m.boneWeights.push_back({b, 0, 0, 0, 1.0f, 0, 0, 0});
        else m.boneWeights.push_back({b, (b + 1) % 4, (b + 2) % 4, 0, 0.5f, 0.3f, 0.2f, 0});
    }
    for (int k = 0; k < 4; ++k) {
        Matrix4x4 bind = Matrix4x4::Identity();
        bind.m[13] = -0.5f * static_cast<float>(k);
        m.bindPoses.push_back(bind);
    }
    return m;
}

inline std::vector<Case> Cases() {
    using namespace TestMeshes;
    std::vector<Case> cases;
    cases.push_back({"sphere, oblique off-centre plane", UVSphere(12, 24, 1.0f, true), Matrix4x4::Identity(), Quaternion::Identity(),
                     PointPlane({0.13f, 0.21f, -0.07f}, Vector3{0.3f, 0.8f, 0.5f})});
    cases.push_back({"torus, two loops", Torus(32, 16), Matrix4x4::Identity(), Quaternion::Identity(),
                     PointPlane({0.0f, 0.0f, 0.05f}, Vector3{0.0f, 0.1f, 1.0f})});
    // The grid has vertices on x = 0: on-plane vertices, collapsed pieces, unrecorded segments.
    cases.push_back({"cube of three submeshes, plane through vertices", Cube(4), Matrix4x4::Identity(), Quaternion::Identity(),
                     PointPlane({0, 0, 0}, Vector3{1, 0, 0})});
    cases.push_back({"cube, plane along a face diagonal, cap texture rectangle", Cube(3), Matrix4x4::Identity(), Quaternion::Identity(),
                     PointPlane({0.1f, 0, 0}, Vector3{1, 1, 0}), {0.5f, 0.25f}, {1.0f, 0.75f}});
    cases.push_back({"hollow tube cut across", HollowTube(20, 4), Matrix4x4::Identity(), Quaternion::Identity(),
                     PointPlane({0, 0.3f, 0}, Vector3{0.05f, 1, 0})});
    cases.push_back({"hollow tube cut along", HollowTube(20, 4), Matrix4x4::Identity(), Quaternion::Identity(),
                     PointPlane({0.2f, 0, 0}, Vector3{1, 0, 0.1f})});
    {
        // Turned 90 degrees about z, scaled by 2 and moved: world positions differ from mesh ones.
        Matrix4x4 m = Matrix4x4::Identity();
        m.m[0] = 0, m.m[1] = 2, m.m[4] = -2, m.m[5] = 0, m.m[10] = 2;
        m.m[12] = 1, m.m[13] = -3, m.m[14] = 0.5f;
        const float h = 0.70710678f;
        cases.push_back({"every channel, moved object", WithEveryChannel(UVSphere(10, 20, 1.0f, true)), m, Quaternion{0, 0, h, h},
                         PointPlane({0.5f, -2.8f, 0.6f}, Vector3{0.6f, 0.3f, -0.2f})});
    }
    {
        // Its side value is not a number: the triangles around it that straddle are dropped or
        // cut by the rules for such values, and it may land on both sides.
        MeshSnapshot m = UVSphere(10, 20);
        m.vertices[57].y = std::numeric_limits<float>::quiet_NaN();
        cases.push_back({"a vertex that is not a number", std::move(m), Matrix4x4::Identity(), Quaternion::Identity(),
                         PointPlane({0, 0.2f, 0}, Vector3{0.1f, 1, 0})});
    }
    cases.push_back({"plane misses", UVSphere(8, 16), Matrix4x4::Identity(), Quaternion::Identity(),
                     PointPlane({0, 5, 0}, Vector3{0, 1, 0})});
    return cases;
}

/// The stored digests, one per case in order. A change here is a change of the splitter's output:
/// make it only when that change is meant, in a commit of its own that says why.
inline std::vector<Expected> ExpectedResults() {
    return {
        {0x4d482d84d5b7a8d8ull, 0x5d753f0836db9428ull, 237, 274},
        {0xd334d81722f8c1c1ull, 0x0e156f5087f34c7dull, 368, 400},
        {0x49f09328b9759834ull, 0x33f9404c50a546c5ull, 137, 117},
        {0xd57d434d04a94c45ull, 0x14b1ac9acc35a80cull, 104, 128},
        {0x9d04cdeaaf93aebaull, 0x1c7e01427b17bf26ull, 240, 280},
        {0xf459bba3878d0b5full, 0xcba7b2c8072ddc13ull, 165, 195},
        {0x7308e8bc902065ecull, 0xf57d9c1e1f6977d7ull, 209, 176},
        {0x028627e89b58d907ull, 0x38aac8d68efa4e78ull, 160, 181},
        {0, 0, 0, 0},
    };
}

inline std::string Hex(uint64_t v) {
    static const char* digits = "0123456789abcdef";
    std::string s = "0x";
    for (int i = 15; i >= 0; --i) s += digits[(v >> (4 * i)) & 15];
    return s + "ull";
}

}  // namespace Orvan::Splitting::Golden
