#pragma once
// The copy of a mesh that one split works on: every vertex channel and the triangle list of
// each submesh, as plain arrays. An empty channel is a channel the mesh does not have.

#include <cstdint>
#include <string>
#include <vector>

#include "splitting/core/Array.h"
#include "splitting/core/Math.h"
#include "splitting/core/MeshView.h"

namespace Orvan::Splitting {

struct MeshSnapshot {
    /// Positions, mesh space.
    Array<Vector3> vertices;
    /// Normals, one per vertex, or empty.
    Array<Vector3> normals;
    /// Tangents (w: bitangent sign), one per vertex, or empty.
    Array<Vector4> tangents;
    /// First texture coordinate channel, or empty.
    Array<Vector2> uv;
    /// Second texture coordinate channel, or empty.
    Array<Vector2> uv2;
    /// Vertex colours, or empty.
    Array<Color> colors;
    /// Skinning weights, or empty.
    Array<BoneWeight> boneWeights;
    /// Bind poses, one per bone, or empty.
    Array<Matrix4x4> bindPoses;
    /// Triangle index list of each submesh, three indices per triangle.
    std::vector<Array<int32_t>> subMeshes;

    /// Empty when consistent; otherwise a message naming the channel whose length is neither 0
    /// nor the vertex count. Index ranges are checked by MeshSplitterBase::AllocateMemory.
    std::string Validate() const;
    /// Total number of triangle indices over all submeshes.
    int64_t IndexCount() const;
    /// Bytes held by the vertex channels and index lists.
    size_t ByteSize() const;
    /// These arrays as a view, into `into` (its list of submeshes reused).
    void View(MeshView& into) const;
};

}  // namespace Orvan::Splitting
