#pragma once
// The view volume of a camera, for leaving out meshes that cannot be seen.
#include "platform/engine/Math.h"
#include "platform/geometry/Mesh.h"

namespace Engine {

class ViewFrustum {
public:
    /// The six planes, inward facing, of the view-projection `viewProj`.
    void Set(const Matrix4x4& viewProj);
    /// Whether the bounding sphere of `mesh` placed by `model` reaches into the volume; a mesh whose
    /// bounds were never computed (all zero) is always drawn.
    bool Sees(const Mesh& mesh, const Matrix4x4& model) const;

private:
    Vector4 planes_[6];
};

}  // namespace Engine
