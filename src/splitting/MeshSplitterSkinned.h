#pragma once
// Splits a skinned mesh: vertex world positions come from the bones' current poses (linear blend
// skinning), the bones are sorted to the two sides (a bone whose first child is on the other
// side is cut), and the pieces become ragdolls. The piece holding the root bone stays the source
// object and keeps animating, the other is a ragdolled copy; when a listed ragdoll bone is cut,
// both pieces are ragdolls. SplittableSkinned is its usual caller.

#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "splitting/EngineSplitterBase.h"

namespace Engine {
class SkinnedMeshRenderer;
}

namespace Orvan::Splitting {

class MeshSplitterSkinned : public EngineSplitterBase {
public:
    /// Cap texture rectangle (0, 0) to (1, 1).
    MeshSplitterSkinned() = default;
    /// Cap texture rectangle capUVMin to capUVMax.
    MeshSplitterSkinned(Vector2 capUVMin, Vector2 capUVMax) : EngineSplitterBase(capUVMin, capUVMax) {}

    /// Bones whose first child lay on the other side of the last split's plane.
    const std::vector<Engine::Ref<Engine::Transform>>& BonesCut() const { return bonesCut; }

    /// Splits meshRenderer's mesh, posed as its bones stand now, by the world-space slicePlane.
    /// Nothing when the plane misses or the mesh is being split asynchronously; request errors
    /// are raised. Main thread.
    std::optional<EngineMeshSplitData> SplitSkinnedMesh(Engine::SkinnedMeshRenderer& meshRenderer, const PointPlane& slicePlane);
    /// As SplitMeshAsync of the static splitter: bones and mesh are read now, the geometry runs on a
    /// worker, the callback on the main thread. Main thread; owned by a std::shared_ptr.
    void SplitSkinnedMeshAsync(Engine::SkinnedMeshRenderer& meshRenderer, const PointPlane& slicePlane, MeshSplitCallback callback);

    /// Builds the pieces of the last split (see the file comment): materials, display meshes,
    /// the other side's bone colliders switched off, physics, ragdolls. ragdollBones may be null.
    /// Main thread.
    SplitResult CreateSplitObjectsSkinned(Engine::GameObject& rootObject, EngineMeshSplitData& meshSplitData,
                                          const Engine::MaterialPtr& capMaterial, bool destroyOriginalMeshWhenSplit, float splitForce,
                                          const std::vector<Engine::Ref<Engine::Transform>>* ragdollBones);

    /// True when one of ragdollBones is among the last split's cut bones.
    bool AnyBoneCut(const std::vector<Engine::Ref<Engine::Transform>>& ragdollBones) const;

    // Per-split state (the last split's until the next begins).
    /// Indices into the renderer's bones of the bones on the positive / negative side.
    std::vector<int> bonesPos;
    std::vector<int> bonesNeg;
    /// Side value of the root bone's position.
    float rootBoneDot = 0.0f;

protected:
    /// Copies the bones, their object-to-world matrices and the mesh snapshot. Main thread.
    void AllocateMemorySkinned(const Engine::Transform& meshTransform, Engine::SkinnedMeshRenderer& skinnedMeshRenderer,
                               const PointPlane& slicePlane);
    /// World positions by linear blend skinning of the copied bone matrices (worker or main).
    void WorldPositionsStep() override;

private:
    void CalculateBoneSides();
    static void EnableRagdoll(Engine::GameObject& targetObject);
    static void EnableRagdollRecursive(Engine::Transform& targetTransform);
    static void DisableCutBonesCollisions(const std::vector<Engine::Ref<Engine::Transform>>& boneArray, const std::vector<int>& indexArray);

    std::vector<Engine::Ref<Engine::Transform>> bonesCut;
    Engine::Ref<Engine::Transform> rootBone;
    std::vector<Engine::Ref<Engine::Transform>> originalBones;
    std::vector<Matrix4x4> bonesLocalToWorldMatrices;
};

}  // namespace Orvan::Splitting
