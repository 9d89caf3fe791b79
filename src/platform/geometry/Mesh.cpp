/*
 * Derives bounds, normals and tangents from a mesh's vertex and index arrays. Tangents build on
 * normals, so normals come first when both are recomputed. Indices are used unchecked and must lie
 * below the vertex count.
 */
#include "platform/geometry/Mesh.h"

#include <algorithm>

namespace Engine {

// Leaves the version alone, so a caller that needs the new box noticed calls MarkChanged itself.
void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    Vector3 lo = vertices[0], hi = vertices[0];
    for (const Vector3& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds.center = (lo + hi) * 0.5f;
    bounds.extents = (hi - lo) * 0.5f;
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3(0));
    for (const auto& indices : submeshes) {
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
            // The cross product is twice as long as the triangle's area, so larger triangles weigh
            // more in the shared normals.
            const Vector3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
            normals[a] += n;
            normals[b] += n;
            normals[c] += n;
        }
    }
    for (Vector3& n : normals) n = Normalized(n);
    MarkChanged();
}

void Mesh::RecalculateTangents() {
    // Without a full UV and normal channel the existing tangents and the version stay untouched.
    if (uv.size() != vertices.size() || normals.size() != vertices.size()) return;
    std::vector<Vector3> tan(vertices.size(), Vector3(0)), bitan(vertices.size(), Vector3(0));
    for (const auto& indices : submeshes) {
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
            const Vector3 e1 = vertices[b] - vertices[a], e2 = vertices[c] - vertices[a];
            const Vector2 d1 = uv[b] - uv[a], d2 = uv[c] - uv[a];
            const float det = d1.x * d2.y - d2.x * d1.y;
            // A triangle with no area in UV space has no texture direction and would divide by
            // almost zero.
            if (std::fabs(det) < 1e-12f) continue;
            const float r = 1.0f / det;
            const Vector3 t = (e1 * d2.y - e2 * d1.y) * r;
            const Vector3 bt = (e2 * d1.x - e1 * d2.x) * r;
            for (std::uint32_t v : {a, b, c}) {
                tan[v] += t;
                bitan[v] += bt;
            }
        }
    }
    tangents.resize(vertices.size());
    for (std::size_t v = 0; v < vertices.size(); ++v) {
        const Vector3& n = normals[v];
        // Removes the part along the normal, leaving the tangent perpendicular to it.
        Vector3 t = Normalized(tan[v] - n * glm::dot(n, tan[v]));
        // With no direction left, takes one perpendicular to the normal; Right replaces Up for
        // near-vertical normals, where the cross product would vanish.
        if (glm::length(t) == 0.0f) t = Normalized(glm::cross(std::fabs(n.y) < 0.99f ? Vectors::Up : Vectors::Right, n));
        const float w = glm::dot(glm::cross(n, t), bitan[v]) < 0.0f ? -1.0f : 1.0f;
        tangents[v] = Vector4(t, w);
    }
    MarkChanged();
}

std::size_t Mesh::TriangleCount() const {
    std::size_t n = 0;
    // Integer division drops an incomplete last triple, as the loops above do.
    for (const auto& s : submeshes) n += s.size() / 3;
    return n;
}

}  // namespace Engine
