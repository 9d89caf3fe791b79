#pragma once
// A scene object whose skinned mesh can be cut in two; the pieces become ragdolls.

#include <memory>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "splitting/MeshSplitterSkinned.h"
#include "splitting/SplittableBase.h"

namespace Orvan::Splitting {

class SplittableSkinned final : public SplittableBase {
    ENGINE_COMPONENT(SplittableSkinned)
public:
    /// The renderer whose mesh is split.
    Engine::Ref<Engine::SkinnedMeshRenderer> targetSkinnedMeshRenderer;
    /// Bones whose cut turns both pieces into ragdolls; empty: only the root-bone rule applies.
    std::vector<Engine::Ref<Engine::Transform>> RagdollBones;

    /// After a cut one piece is this object and the other a copy (see MeshSplitterSkinned); no
    /// mesh colliders are made.
    SplitResult Split(const PointPlane& plane) override;
    /// As Split, with the geometry on a worker.
    void SplitAsync(const PointPlane& plane, SplitResultCallback callback) override;

    /// The splitter made when the behaviour woke (cap corners as they were then).
    const std::shared_ptr<MeshSplitterSkinned>& Splitter();

    /// Fields: those of SplittableBase, then targetSkinnedMeshRenderer, RagdollBones.
    void DescribeFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;

private:
    bool HasTarget();
    const std::vector<Engine::Ref<Engine::Transform>>* RagdollList() const { return RagdollBones.empty() ? nullptr : &RagdollBones; }

    std::shared_ptr<MeshSplitterSkinned> _meshSplitterSkinned;
};

}  // namespace Orvan::Splitting
