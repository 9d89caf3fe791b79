#pragma once
// The output of one side of a split as plain arrays, plus the engine-free pieces of turning it
// into a physical object: bounds, the mass share of a piece and the material plan.

#include <cstdint>
#include <memory>
#include <vector>

#include "splitting/core/Array.h"
#include "splitting/core/Math.h"

namespace Orvan::Splitting {

/// Axis-aligned bounding box.
struct Bounds {
    Vector3 min;
    Vector3 max;
    /// max - min.
    Vector3 Size() const { return max - min; }
    /// Product of the three side lengths.
    float Volume() const { const Vector3 s = Size(); return s.x * s.y * s.z; }
};

/// Bounds of `count` points; all zeros when count is 0.
Bounds ComputeBounds(const Vector3* points, size_t count);

struct MeshData {
    /// Triangle list of each non-empty submesh in output numbering: source submeshes in order, then the cap.
    std::vector<Array<int32_t>> trianglesSubmeshes;
    /// Positions, mesh space.
    Array<Vector3> vertices;
    /// Normals; empty when the source has none. Likewise for every channel below.
    Array<Vector3> normals;
    Array<Vector4> tangents;
    Array<Vector2> uv;
    Array<Vector2> uv2;
    Array<Color> colors;
    Array<BoneWeight> boneWeights;
    /// The source's bind poses; both sides of a split hold the same array object.
    std::shared_ptr<const Array<Matrix4x4>> bindPoses;
    /// Indices this side got per source submesh (empty ones included), then the cap entry when caps were built.
    std::vector<int32_t> unfilteredSubmeshes;

    MeshData() = default;
    /// Stores the ten values.
    MeshData(Array<Vector3> vertices, Array<Vector3> normals, Array<Vector4> tangents, Array<Vector2> uv, Array<Vector2> uv2,
             Array<Color> colors, Array<BoneWeight> boneWeights, std::shared_ptr<const Array<Matrix4x4>> bindPoses,
             std::vector<Array<int32_t>> trianglesSubmeshes, std::vector<int32_t> unfilteredSubmeshes);

    /// True when the mesh needs 32-bit indices (more than 65535 vertices).
    bool Uses32BitIndices() const { return vertices.size() > 65535; }
    /// Bounds of the positions.
    Bounds ComputeBounds() const { return Orvan::Splitting::ComputeBounds(vertices.data(), vertices.size()); }
    /// Number of triangles over all submeshes.
    size_t TriangleCount() const;
};

/// Room for one side of a split of a mesh, by which memory is made ready for splits to come: twice
/// the source's vertices, twice each submesh's indices, and a cap of three indices a source vertex.
/// Only a mesh cut along most of its triangles gives a side beyond it.
constexpr size_t SideVertexRoom(size_t sourceVertices) { return 2 * sourceVertices; }
constexpr size_t SideIndexRoom(size_t sourceIndices) { return 2 * sourceIndices; }
constexpr size_t SideCapRoom(size_t sourceVertices) { return 3 * sourceVertices; }

/// The two sides of one split.
struct MeshSplitData {
    MeshData posMeshData;
    MeshData negMeshData;
    MeshSplitData() = default;
    MeshSplitData(MeshData posMeshData, MeshData negMeshData) : posMeshData(std::move(posMeshData)), negMeshData(std::move(negMeshData)) {}
};

/// Mass of a piece: its bounding-box volume over the source's, times the source mass. A source
/// box of zero (or non-finite) volume splits the mass evenly: half to each piece.
float PieceMass(float pieceBoxVolume, float originalVolume, float originalMass);

/// Which renderer materials a side keeps.
struct MaterialPlan {
    /// Material positions kept, in order.
    std::vector<int> kept;
    /// True when the cap material is appended after them.
    bool addCapMaterial = false;
};

/// Lines `materialCount` materials up with a side's count list: material i stays when
/// i < subMeshes.size() and subMeshes[i] > 0; the cap material is added when the list has a cap
/// entry (one more than `sourceSubmeshCount`) above 0.
MaterialPlan PlanMaterials(int materialCount, const std::vector<int32_t>& subMeshes, int sourceSubmeshCount);

}  // namespace Orvan::Splitting
