/*
 * Supplies the steps that SplittableOf calls to cut a skinned mesh. The target check comes first;
 * the split and the piece building then go to the splitter, with this object's cap, force and
 * ragdoll settings.
 */
#include "splitting/SplittableSkinned.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace Orvan::Splitting {

template class SplittableOf<SplittableSkinned, MeshSplitterSkinned>;

// SplitTarget and StartTargetSplit dereference the renderer unchecked, so this must have returned
// true first.
bool SplittableSkinned::HasTarget() {
    if (targetSkinnedMeshRenderer) return true;
    Engine::Log::Error("SplittableSkinned has no target skinned mesh renderer.", this);
    return false;
}

std::optional<EngineMeshSplitData> SplittableSkinned::SplitTarget(MeshSplitterSkinned& splitter, const PointPlane& plane) {
    return splitter.SplitSkinnedMesh(*targetSkinnedMeshRenderer, plane);
}

void SplittableSkinned::StartTargetSplit(MeshSplitterSkinned& splitter, const PointPlane& plane, MeshSplitCallback done) {
    splitter.SplitSkinnedMeshAsync(*targetSkinnedMeshRenderer, plane, std::move(done));
}

SplitResult SplittableSkinned::BuildPieces(MeshSplitterSkinned& splitter, EngineMeshSplitData& data) {
    // In an asynchronous split these settings are read once the geometry is ready, so changes made
    // since the request count.
    return splitter.CreateSplitObjectsSkinned(GetGameObject(), data, CapMaterial, DestroyOriginalMeshWhenSplit, SplitForce, RagdollList());
}

void SplittableSkinned::DescribeFields(Engine::FieldVisitor& v) {
    DescribeBaseFields(v);
    v("targetSkinnedMeshRenderer", targetSkinnedMeshRenderer);
    v("RagdollBones", RagdollBones);
}

}  // namespace Orvan::Splitting
