/*
 * Converts a mesh into one interleaved vertex array and one index array with a range per submesh.
 * Faulty input does not stop the packing: bad channels fall back to defaults, bad submeshes become
 * empty ranges, and each case adds a message to `problems`. The output's previous contents are
 * replaced, so one PackedMesh can be reused.
 */
#include "platform/render/MeshUpload.h"

#include <cstring>

namespace Engine {

void PackMesh(const Mesh& mesh, PackedMesh& out) {
    const std::size_t n = mesh.vertices.size();
    out.problems.clear();
    // An empty channel is simply absent and gives no message. Any other size than the vertex count
    // is reported and the whole channel ignored, so the loop below can index it freely.
    const auto usable = [&](std::size_t size, const char* channel) {
        if (size == n || size == 0) return size == n && n > 0;
        out.problems.push_back(std::string("channel ") + channel + " has " + std::to_string(size) + " entries for " +
                               std::to_string(n) + " vertices; drawn with defaults");
        return false;
    };
    const bool hasNormals = usable(mesh.normals.size(), "normals");
    const bool hasTangents = usable(mesh.tangents.size(), "tangents");
    const bool hasUv = usable(mesh.uv.size(), "uv");
    const bool hasUv2 = usable(mesh.uv2.size(), "uv2");
    const bool hasColors = usable(mesh.colors.size(), "colors");

    out.vertices.resize(n * kPackedVertexFloats);
    float* v = out.vertices.data();
    for (std::size_t i = 0; i < n; ++i, v += kPackedVertexFloats) {
        const Vector3& p = mesh.vertices[i];
        const Vector3 nr = hasNormals ? mesh.normals[i] : Vector3(0, 1, 0);
        const Vector4 t = hasTangents ? mesh.tangents[i] : Vector4(1, 0, 0, 1);
        const Vector2 uv = hasUv ? mesh.uv[i] : Vector2(0);
        const Vector2 uv2 = hasUv2 ? mesh.uv2[i] : Vector2(0);
        const Color c = hasColors ? mesh.colors[i] : Color{};
        const float values[kPackedVertexFloats] = {p.x,  p.y,  p.z,  nr.x,  nr.y,  nr.z, t.x, t.y, t.z,
                                                   t.w,  uv.x, uv.y, uv2.x, uv2.y, c.r,  c.g, c.b, c.a};
        std::memcpy(v, values, sizeof(values));
    }

    // A 16-bit mesh with more vertices than 16 bits can address is widened rather than wrapped.
    const bool wide = mesh.indexFormat == IndexFormat::UInt32 || n > 65536;
    // Exactly 65536 vertices still fit, since the highest index is then 65535.
    if (mesh.indexFormat == IndexFormat::UInt16 && n > 65536) {
        out.problems.push_back("16-bit mesh with " + std::to_string(n) + " vertices; uploaded with 32-bit indices");
    }
    out.indexSize = wide ? 4 : 2;
    out.indices.clear();
    out.submeshes.assign(mesh.submeshes.size(), {});
    for (std::size_t s = 0; s < mesh.submeshes.size(); ++s) {
        const auto& tris = mesh.submeshes[s];
        // Integer division drops the remainder: 8 indices give 6.
        const std::size_t count = tris.size() / 3 * 3;
        if (count != tris.size()) {
            out.problems.push_back("submesh " + std::to_string(s) + " ends in a partial triangle; dropped");
        }
        bool inRange = true;
        // The narrowing copy below relies on this check, as each index must be below the vertex
        // count.
        for (std::size_t i = 0; i < count && inRange; ++i) inRange = tris[i] < n;
        if (!inRange) {
            out.problems.push_back("submesh " + std::to_string(s) + " indexes past vertex " + std::to_string(n) + "; not drawn");
            // The empty range keeps later submeshes at their own position, which is also their
            // material index.
            out.submeshes[s] = {out.indices.size(), 0};
            continue;
        }
        // The offset is in bytes, the count in indices: after 6 indices of 16 bits, the next range
        // starts at 12.
        out.submeshes[s] = {out.indices.size(), static_cast<std::uint32_t>(count)};
        const std::size_t at = out.indices.size();
        out.indices.resize(at + count * out.indexSize);
        std::uint8_t* dst = out.indices.data() + at;
        if (wide) {
            std::memcpy(dst, tris.data(), count * 4);
        } else {
            for (std::size_t i = 0; i < count; ++i) {
                const auto idx = static_cast<std::uint16_t>(tris[i]);
                std::memcpy(dst + i * 2, &idx, 2);
            }
        }
    }
}

}  // namespace Engine
