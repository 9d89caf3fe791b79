#pragma once
// A scene object whose skinned mesh can be cut in two; the pieces become ragdolls.

#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "splitting/MeshSplitterSkinned.h"
#include "splitting/SplittableOf.h"

namespace Orvan::Splitting {

/// After a cut one piece is this object and the other a copy (see MeshSplitterSkinned); no mesh
/// colliders are made. SplitAsync runs the geometry on a worker.
class SplittableSkinned final : public SplittableOf<SplittableSkinned, MeshSplitterSkinned> {
    ENGINE_COMPONENT(SplittableSkinned)
public:
    /// The renderer whose mesh is split.
    Engine::Ref<Engine::SkinnedMeshRenderer> targetSkinnedMeshRenderer;
    /// Bones whose cut turns both pieces into ragdolls; empty: only the root-bone rule applies.
    std::vector<Engine::Ref<Engine::Transform>> RagdollBones;

    /// Fields: those of SplittableBase, then targetSkinnedMeshRenderer, RagdollBones.
    void DescribeFields(Engine::FieldVisitor& v) override;

private:
    friend class SplittableOf<SplittableSkinned, MeshSplitterSkinned>;
    /// One piece stays this object and keeps its own splitter; the copy makes its own on waking.
    static constexpr bool kPiecesShareSplitter = false;

    bool HasTarget();
    std::optional<EngineMeshSplitData> SplitTarget(MeshSplitterSkinned& splitter, const PointPlane& plane);
    void StartTargetSplit(MeshSplitterSkinned& splitter, const PointPlane& plane, MeshSplitCallback done);
    SplitResult BuildPieces(MeshSplitterSkinned& splitter, EngineMeshSplitData& data);
    void GenerateColliders(MeshSplitterSkinned&, const SplitResult&, EngineMeshSplitData&, bool) {}
    void Missed(MeshSplitterSkinned&) {}
    const std::vector<Engine::Ref<Engine::Transform>>* RagdollList() const { return RagdollBones.empty() ? nullptr : &RagdollBones; }
};

// Compiled once, in SplittableSkinned.cpp.
extern template class SplittableOf<SplittableSkinned, MeshSplitterSkinned>;

}  // namespace Orvan::Splitting
