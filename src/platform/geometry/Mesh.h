#pragma once
// A mesh asset: vertex channels, submesh index lists and bounds, on the processor. Renderers
// upload it when its version changes; physics bakes it for convex colliders.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Fields.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Engine {

/// Up to four bone influences of one vertex.
struct BoneWeight {
    float weight0 = 0, weight1 = 0, weight2 = 0, weight3 = 0;
    std::int32_t boneIndex0 = 0, boneIndex1 = 0, boneIndex2 = 0, boneIndex3 = 0;
};

/// Axis-aligned box given by centre and half size.
struct Bounds {
    Vector3 center{0, 0, 0};
    Vector3 extents{0, 0, 0};
    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    Vector3 Size() const { return extents * 2.0f; }
};

enum class IndexFormat { UInt16, UInt32 };

class Mesh final : public Object {
public:
    explicit Mesh(std::string name = {}) : Object(std::move(name)) {}

    /// Vertex channels; every present channel has as many entries as vertices (empty = absent).
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector4> tangents;
    std::vector<Vector2> uv;
    std::vector<Vector2> uv2;
    std::vector<Color> colors;
    std::vector<BoneWeight> boneWeights;
    std::vector<Matrix4x4> bindposes;

    /// Triangle index lists, one per submesh (material slot).
    std::vector<std::vector<std::uint32_t>> submeshes;

    /// 16-bit indices allow at most 65 535 vertices; 32-bit any number.
    IndexFormat indexFormat = IndexFormat::UInt16;
    /// Whether the arrays may be read on the processor (split, baked).
    bool isReadable = true;
    Bounds bounds;

    std::size_t SubMeshCount() const { return submeshes.size(); }
    /// Recomputes `bounds` from the vertices (empty mesh: zero box).
    void RecalculateBounds();
    /// Smooth normals from the triangles.
    void RecalculateNormals();
    /// Tangents from normals and the first UV channel (w = handedness).
    void RecalculateTangents();
    /// Marks the arrays changed so renderers and colliders re-read them.
    void MarkChanged() { ++version_; }
    std::uint64_t Version() const { return version_; }
    std::size_t TriangleCount() const;

private:
    std::uint64_t version_ = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;

/// Mesh fields in content are read by the render module's asset resolver.
template <>
struct CustomFieldType<MeshPtr> {
    static constexpr const char* name = "Mesh";
};

}  // namespace Engine
