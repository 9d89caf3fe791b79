#pragma once
// A mesh packed the way the GPU takes it: interleaved vertices and one index buffer holding every
// submesh, 16-bit when the mesh asks for it and its vertices fit, else 32-bit. Bad data never
// reaches the GPU: a channel of the wrong length is replaced by defaults, a submesh with an index
// past the last vertex is left out, a trailing partial triangle is dropped.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/geometry/Mesh.h"

namespace Engine {

/// Floats per packed vertex: position 3, normal 3, tangent 4, uv 2, uv2 2, colour 4.
inline constexpr int kPackedVertexFloats = 18;

struct PackedMesh {
    std::vector<float> vertices;
    /// Index bytes, all submeshes back to back.
    std::vector<std::uint8_t> indices;
    /// 2 or 4.
    int indexSize = 2;
    /// Per submesh: byte offset into `indices` and index count (0 for a submesh left out).
    struct Range {
        std::size_t byteOffset = 0;
        std::uint32_t count = 0;
    };
    std::vector<Range> submeshes;
    /// Problems found, one line each (the caller logs them once per mesh version).
    std::vector<std::string> problems;
};

/// Packs `mesh` into `out` (reusing its memory).
void PackMesh(const Mesh& mesh, PackedMesh& out);

/// The index width a mesh of `vertexCount` vertices needs: 16-bit up to 65 535 vertices.
inline IndexFormat IndexFormatFor(std::size_t vertexCount) {
    return vertexCount > 65535 ? IndexFormat::UInt32 : IndexFormat::UInt16;
}

}  // namespace Engine
