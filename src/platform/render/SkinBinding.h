#pragma once
// Skins a generated mesh to a skeleton. Meshes made from parameters carry no bone weights, so a
// SkinnedMeshRenderer holding one would not follow its bones; this behaviour, on the renderer's
// object, weights the mesh to the renderer's `bones` when it wakes, taking the pose the bones have
// then as the bind (rest) pose.
//
// Each bone stands for a segment: from its joint to the joint of its first child among the bones.
// A bone without such a child continues its parent's segment by the same length (a tip: the head
// above the spine), or is a single point when it has no parent among the bones either. A vertex
// follows the bone whose segment is nearest; where the two nearest are within `BlendDistance` of
// each other it is shared between them, half and half at equal distance, so the skin bends
// smoothly over a joint.
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/geometry/Mesh.h"

namespace Engine {

class Transform;

class SkinBinding final : public Behaviour {
    ENGINE_COMPONENT(SkinBinding)
public:
    /// Difference of distances (world units) over which a vertex passes from one bone to the next;
    /// 0 gives every vertex to one bone.
    float BlendDistance = 0.15f;

    void DescribeFields(FieldVisitor& v) override { v("BlendDistance", BlendDistance); }

protected:
    /// Gives the renderer its own weighted copy of its mesh (the shared one is left as it is).
    void Awake() override;
};

/// Writes into `out` a copy of `source` weighted to `bones` (null entries get no vertices) with
/// their bind poses, for a renderer whose object has the world matrix `meshToWorld`. The bones'
/// current world poses are the rest pose. Without any bone the copy has no weights.
void SkinToBones(const Mesh& source, const Matrix4x4& meshToWorld, const std::vector<const Transform*>& bones,
                 float blendDistance, Mesh& out);

}  // namespace Engine
