#pragma once
// A mesh deformed by a skeleton: each vertex follows up to four bones by its weights. Bone i pairs
// with the mesh's bind pose i (the inverse of the bone's world matrix when the mesh was bound).
// Skinning runs on the processor, so the posed mesh can also be read back (BakeMesh).
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/render/MeshRenderer.h"

namespace Engine {

class SkinnedMeshRenderer final : public RendererComponent {
    ENGINE_COMPONENT(SkinnedMeshRenderer)
public:
    MeshPtr sharedMesh;
    /// The bones that the mesh's bone weights index, in that order.
    std::vector<Ref<Transform>> bones;
    /// The transform the skeleton hangs from (the splitter and ragdolls read it).
    Ref<Transform> rootBone;

    /// World matrix of each bone times its bind pose; a missing or destroyed bone uses this
    /// object's world matrix, so its vertices stay where the mesh has them.
    void ComputeSkinMatrices(std::vector<Matrix4x4>& out) const;
    /// The posed vertices in world space (pre-sized scratch reused between calls).
    void SkinWorld(std::vector<Vector3>& positions, std::vector<Vector3>& normals) const;
    /// The posed mesh in this object's local space: a snapshot with every channel of the shared mesh.
    void BakeMesh(Mesh& out) const;

    void DescribeFields(FieldVisitor& v) override;

protected:
    void OnActivated() override;
    void OnDeactivated() override;

private:
    mutable std::vector<Matrix4x4> matrices_;
};

/// Blends each vertex by its weights with `skin` (one matrix per bone). Vertices without weight,
/// or with bone indices out of range, take `fallback`. Normals are rotated the same way and
/// renormalised. `outNormals` stays empty when the mesh has no normals.
void SkinVertices(const Mesh& mesh, const std::vector<Matrix4x4>& skin, const Matrix4x4& fallback,
                  std::vector<Vector3>& outPositions, std::vector<Vector3>& outNormals);

}  // namespace Engine
