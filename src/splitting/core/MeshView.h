#pragma once
// A mesh's arrays as a split reads them, whoever holds them: a snapshot of the splitter's own, or
// a caller's arrays read in place. An empty channel is a channel the mesh does not have.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "splitting/core/Math.h"

namespace Orvan::Splitting {

struct MeshView {
    std::span<const Vector3> vertices;
    std::span<const Vector3> normals;
    std::span<const Vector4> tangents;
    std::span<const Vector2> uv;
    std::span<const Vector2> uv2;
    std::span<const Color> colors;
    std::span<const BoneWeight> boneWeights;
    std::span<const Matrix4x4> bindPoses;
    /// Triangle index list of each submesh, three indices per triangle.
    std::vector<std::span<const int32_t>> subMeshes;

    /// Empty when consistent; otherwise a message naming the channel whose length is neither 0
    /// nor the vertex count. Index ranges are checked by MeshSplitterBase::AllocateMemory.
    std::string Validate() const;
    /// Total number of triangle indices over all submeshes.
    int64_t IndexCount() const;
};

}  // namespace Orvan::Splitting
