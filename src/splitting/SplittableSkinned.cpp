#include "splitting/SplittableSkinned.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace Orvan::Splitting {

void SplittableSkinned::Awake() {
    _meshSplitterSkinned = std::make_shared<MeshSplitterSkinned>(Vector2{CapUVMin.x, CapUVMin.y}, Vector2{CapUVMax.x, CapUVMax.y});
}

const std::shared_ptr<MeshSplitterSkinned>& SplittableSkinned::Splitter() {
    if (!_meshSplitterSkinned) Awake();
    return _meshSplitterSkinned;
}

bool SplittableSkinned::HasTarget() {
    if (targetSkinnedMeshRenderer) return true;
    Engine::Log::Error("SplittableSkinned has no target skinned mesh renderer.", this);
    return false;
}

SplitResult SplittableSkinned::Split(const PointPlane& plane) {
    if (!HasTarget()) return {};
    MeshSplitterSkinned& splitter = *Splitter();
    std::optional<EngineMeshSplitData> data = splitter.SplitSkinnedMesh(*targetSkinnedMeshRenderer, plane);
    if (!data) return {};
    SplitResult result = splitter.CreateSplitObjectsSkinned(GetGameObject(), *data, CapMaterial, DestroyOriginalMeshWhenSplit, SplitForce,
                                                            RagdollList());
    StartCenterOfMassReset(result);
    return result;
}

void SplittableSkinned::SplitAsync(const PointPlane& plane, SplitResultCallback callback) {
    if (!HasTarget()) return;
    Engine::Ref<SplittableSkinned> self(this);
    Splitter()->SplitSkinnedMeshAsync(
        *targetSkinnedMeshRenderer, plane, [self, callback = std::move(callback)](std::optional<EngineMeshSplitData> data) {
            SplittableSkinned* me = self.Get();
            if (!me) return;  // the source is gone: nothing to build, the request is dropped
            if (!data) {
                if (callback) callback(SplitResult());
                return;
            }
            SplitResult result = me->_meshSplitterSkinned->CreateSplitObjectsSkinned(
                me->GetGameObject(), *data, me->CapMaterial, me->DestroyOriginalMeshWhenSplit, me->SplitForce, me->RagdollList());
            me->StartCenterOfMassReset(result);
            if (callback) callback(result);
        });
}

void SplittableSkinned::DescribeFields(Engine::FieldVisitor& v) {
    DescribeBaseFields(v);
    v("targetSkinnedMeshRenderer", targetSkinnedMeshRenderer);
    v("RagdollBones", RagdollBones);
}

}  // namespace Orvan::Splitting
