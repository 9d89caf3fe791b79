/*
 * Extracts six clip planes from a view-projection matrix and tests bounding spheres against them;
 * Set must run before Sees, which reads the planes it stored.
 */
#include "platform/render/ViewFrustum.h"

#include <algorithm>

namespace Engine {

void ViewFrustum::Set(const Matrix4x4& vp) {
    const auto row = [&](int i) { return Vector4(vp[0][i], vp[1][i], vp[2][i], vp[3][i]); };
    const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    const Vector4 planes[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    // Dividing all four components by the normal's length makes the plane test in Sees a true
    // distance, comparable with a radius in world units.
    for (int i = 0; i < 6; ++i) planes_[i] = planes[i] / std::max(glm::length(Vector3(planes[i])), 1e-12f);
}

bool ViewFrustum::Sees(const Mesh& mesh, const Matrix4x4& model) const {
    const Bounds& b = mesh.bounds;
    if (b.extents == Vector3(0) && b.center == Vector3(0)) return true;
    const Vector3 centre = TransformPoint(model, b.center);
    const float scale = std::max(glm::length(Vector3(model[0])), std::max(glm::length(Vector3(model[1])), glm::length(Vector3(model[2]))));
    const float radius = glm::length(b.extents) * scale;
    for (const Vector4& p : planes_) {
        if (glm::dot(Vector3(p), centre) + p.w < -radius) return false;
    }
    return true;
}

}  // namespace Engine
