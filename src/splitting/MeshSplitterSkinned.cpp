/*
 * Copies the bones and the mesh on the main thread, sorts the bones by their side of the plane,
 * then leaves the geometry to the base class, which asks WorldPositionsStep for the posed
 * vertices. The side lists, the cut bones and rootBoneDot stay in the splitter after a split.
 * CreateSplitObjectsSkinned reads them to choose which piece keeps the source object and which
 * bone colliders go off, so it must run before the same splitter begins another split.
 */
#include "splitting/MeshSplitterSkinned.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TemplateCopy.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "splitting/SplittableSkinned.h"

namespace Orvan::Splitting {

std::optional<EngineMeshSplitData> MeshSplitterSkinned::SplitSkinnedMesh(Engine::SkinnedMeshRenderer& meshRenderer, const PointPlane& slicePlane) {
    const Engine::MeshPtr mesh = meshRenderer.sharedMesh;
    CheckRequest(mesh, meshRenderer.GetGameObject().Name());
    // The order of these two tests matters: a second request for the same mesh quietly gives
    // nothing, while a busy splitter asked for another mesh throws.
    if (meshesBeingSplit.Contains(mesh.get())) return std::nullopt;
    if (IsSplitting()) throw std::logic_error("This splitter is still running an asynchronous split of another mesh.");
    AllocateMemorySkinned(meshRenderer.GetTransform(), meshRenderer, slicePlane);
    CalculateBoneSides();
    std::optional<MeshSplitData> data = ComputeSplitOrThrow();
    if (!data) return std::nullopt;
    return EngineMeshSplitData(std::move(*data));
}

void MeshSplitterSkinned::SplitSkinnedMeshAsync(Engine::SkinnedMeshRenderer& meshRenderer, const PointPlane& slicePlane,
                                                MeshSplitCallback callback) {
    const Engine::MeshPtr mesh = meshRenderer.sharedMesh;
    CheckRequest(mesh, meshRenderer.GetGameObject().Name());
    // The setup lambda borrows the arguments by reference, so it has to run within this call and
    // can't be kept for the worker.
    StartAsync(
        mesh,
        [&] {
            AllocateMemorySkinned(meshRenderer.GetTransform(), meshRenderer, slicePlane);
            CalculateBoneSides();  // reads transforms: main thread
        },
        std::move(callback));
}

void MeshSplitterSkinned::AllocateMemorySkinned(const Engine::Transform& meshTransform, Engine::SkinnedMeshRenderer& skinnedMeshRenderer,
                                                const PointPlane& slicePlane) {
    originalBones = skinnedMeshRenderer.bones;
    rootBone = skinnedMeshRenderer.rootBone;
    const Engine::Mesh& mesh = *skinnedMeshRenderer.sharedMesh;
    const Engine::Matrix4x4 own = skinnedMeshRenderer.GetTransform().LocalToWorldMatrix();
    // One matrix per bone slot, missing bones included, so that the mesh's bone indices still
    // point at the right entry.
    bonesLocalToWorldMatrices.resize(originalBones.size());
    for (size_t i = 0; i < originalBones.size(); ++i) {
        const Engine::Transform* bone = originalBones[i].Get();
        if (bone) {
            bonesLocalToWorldMatrices[i] = ToCore(bone->LocalToWorldMatrix());
        } else {
            // A missing bone leaves its vertices where the renderer draws them: own matrix after the bind pose.
            const Engine::Matrix4x4 bind = i < mesh.bindposes.size() ? mesh.bindposes[i] : Engine::Matrix4x4(1.0f);
            // Skinning applies bind again, and own * inverse(bind) * bind comes out as own.
            bonesLocalToWorldMatrices[i] = ToCore(own * glm::inverse(bind));
        }
    }
    // CalculateBoneSides only appends, so the last split's entries must go here first. A bone
    // lands in at most one side list, hence the full reserve; the quarter for cut bones is just a
    // starting size (40 bones reserve 10) and the list grows past it when needed.
    bonesPos.clear();
    bonesNeg.clear();
    bonesCut.clear();
    bonesPos.reserve(originalBones.size());
    bonesNeg.reserve(originalBones.size());
    bonesCut.reserve(originalBones.size() / 4);
    AllocateMemory(meshTransform, skinnedMeshRenderer.sharedMesh, slicePlane);
}

void MeshSplitterSkinned::WorldPositionsStep() {
    // Reads only the copied matrices, so the bones may move on while a worker is skinning.
    CalculateWorldPositionsSkinned(bonesLocalToWorldMatrices.data(), static_cast<int>(bonesLocalToWorldMatrices.size()));
}

void MeshSplitterSkinned::CalculateBoneSides() {
    const Engine::Transform* root = rootBone.Get();
    // Without a root bone the value is 0, which CreateSplitObjectsSkinned treats as the positive
    // side.
    rootBoneDot = root ? _work.plane.SideValue(ToCore(root->Position())) : 0.0f;
    for (size_t i = 0; i < originalBones.size(); ++i) {
        Engine::Transform* bone = originalBones[i].Get();
        if (!bone) continue;
        const float d = _work.plane.SideValue(ToCore(bone->Position()));
        (d >= 0.0f ? bonesPos : bonesNeg).push_back(static_cast<int>(i));
        if (bone->ChildCount() == 0) continue;
        const float c = _work.plane.SideValue(ToCore(bone->GetChild(0).Position()));
        if ((d >= 0.0f) != (c >= 0.0f)) bonesCut.emplace_back(bone);
    }
}

bool MeshSplitterSkinned::AnyBoneCut(const std::vector<Engine::Ref<Engine::Transform>>& ragdollBones) const {
    for (const auto& bone : ragdollBones) {
        const Engine::Transform* b = bone.Get();
        // Empty references must be skipped: a cut bone destroyed since the split also gives null
        // and would match.
        if (!b) continue;
        if (std::any_of(bonesCut.begin(), bonesCut.end(), [b](const Engine::Ref<Engine::Transform>& c) { return c.Get() == b; })) return true;
    }
    return false;
}

// The source object always becomes one of the pieces and only one copy is made. With no listed
// bone cut, a rootBoneDot of -0.3 makes the source the negative piece and the copy the positive,
// ragdolled one; 0.3 turns this round.
SplitResult MeshSplitterSkinned::CreateSplitObjectsSkinned(Engine::GameObject& rootObject, EngineMeshSplitData& meshSplitData,
                                                           const Engine::MaterialPtr& capMaterial, bool destroyOriginalMeshWhenSplit,
                                                           float splitForce, const std::vector<Engine::Ref<Engine::Transform>>* ragdollBones) {
    Engine::Transform* parent = rootObject.GetTransform().Parent();
    Engine::GameObject* posObject;
    Engine::GameObject* negObject;
    Engine::GameObject* target;
    if (ragdollBones && AnyBoneCut(*ragdollBones)) {
        // Copied before the source itself is turned into a ragdoll below, so each piece goes
        // through EnableRagdoll exactly once.
        posObject = &Engine::Instantiate(rootObject, parent);
        EnableRagdoll(*posObject);
        negObject = &rootObject;
        target = &rootObject;
    } else if (rootBoneDot < 0.0f) {
        posObject = &Engine::Instantiate(rootObject, parent);
        negObject = &rootObject;
        target = posObject;
    } else {
        posObject = &rootObject;
        negObject = &Engine::Instantiate(rootObject, parent);
        target = negObject;
    }
    // The source when a listed bone was cut, otherwise the copy; in that case the source keeps its
    // animator running.
    EnableRagdoll(*target);

    Engine::SkinnedMeshRenderer* posRenderer = posObject->GetComponentInChildren<Engine::SkinnedMeshRenderer>(true);
    Engine::SkinnedMeshRenderer* negRenderer = negObject->GetComponentInChildren<Engine::SkinnedMeshRenderer>(true);
    const std::string name = originalMesh ? originalMesh->Name() : std::string();
    if (posRenderer) {
        RemoveUnusedMaterials(*posRenderer, meshSplitData.posMeshData.unfilteredSubmeshes(), capMaterial);
        posRenderer->sharedMesh = meshSplitData.posMeshData.CreateMesh(name);
        // Each piece loses the colliders of the other side's bones. The lists hold indices rather
        // than transforms, so they serve whether the renderer belongs to the source or to the
        // copy.
        DisableCutBonesCollisions(posRenderer->bones, bonesNeg);
    }
    if (negRenderer) {
        RemoveUnusedMaterials(*negRenderer, meshSplitData.negMeshData.unfilteredSubmeshes(), capMaterial);
        negRenderer->sharedMesh = meshSplitData.negMeshData.CreateMesh(name);
        DisableCutBonesCollisions(negRenderer->bones, bonesPos);
    }

    TryGeneratePhysics(*posObject, *negObject, meshSplitData.posMeshData.Mesh(), meshSplitData.negMeshData.Mesh(), splitForce);

    // Both pieces now show meshes made by this split, which a further cut may destroy. Setting the
    // flag on the source does not affect the test below, which uses the value passed in.
    for (Engine::GameObject* piece : {posObject, negObject})
        if (auto* splittable = piece->GetComponent<SplittableSkinned>()) splittable->DestroyOriginalMeshWhenSplit = true;

    // Kept until the name has been read and the renderers have their new meshes, since the source
    // object lives on as a piece.
    if (destroyOriginalMeshWhenSplit) DestroyOriginalMesh();

    return SplitResult(posObject, negObject, posRenderer ? &posRenderer->GetGameObject() : nullptr,
                       negRenderer ? &negRenderer->GetGameObject() : nullptr);
}

// The root's own collider and body stand for the whole figure and would compete with those of the
// bones, so they go. The animator is switched off because it would write its poses over the
// simulated ones.
void MeshSplitterSkinned::EnableRagdoll(Engine::GameObject& targetObject) {
    if (auto* collider = targetObject.GetComponent<Engine::Collider>()) Engine::Destroy(*collider);
    if (auto* body = targetObject.GetComponent<Engine::Rigidbody>()) Engine::Destroy(*body);
    if (auto* animator = targetObject.GetComponent<Engine::Animator>()) animator->SetEnabled(false);
    targetObject.SetLayer(0);
    EnableRagdollRecursive(targetObject.GetTransform());
}

void MeshSplitterSkinned::EnableRagdollRecursive(Engine::Transform& targetTransform) {
    // Goes through the whole hierarchy, also below children without a body. The starting
    // transform's own body is not touched.
    for (Engine::Transform* child : targetTransform.Children()) {
        EnableRagdollRecursive(*child);
        if (auto* body = child->GetGameObject().GetComponent<Engine::Rigidbody>()) {
            body->SetKinematic(false);
            body->SetUseGravity(true);
        }
    }
}

void MeshSplitterSkinned::DisableCutBonesCollisions(const std::vector<Engine::Ref<Engine::Transform>>& boneArray,
                                                    const std::vector<int>& indexArray) {
    for (const int index : indexArray) {
        // An index outside this renderer's bones or a missing bone is skipped. Colliders are only
        // switched off; the bones and their bodies stay.
        if (index < 0 || static_cast<size_t>(index) >= boneArray.size()) continue;
        Engine::Transform* bone = boneArray[static_cast<size_t>(index)].Get();
        if (!bone) continue;
        if (auto* collider = bone->GetGameObject().GetComponent<Engine::Collider>()) collider->SetEnabled(false);
    }
}

}  // namespace Orvan::Splitting
