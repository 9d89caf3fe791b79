// The skinned splitter and SplittableSkinned: posed positions, bone sides, cut bones, ragdolls.
#include "SplitFixture.h"
#include "platform/anim/Animator.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "splitting/SplittableSkinned.h"

namespace SplittingTests {
namespace {

namespace S = Orvan::Splitting;
using S::SplittableSkinned;

// A character: root "Character" (body, collider, animator, SplittableSkinned, skinned renderer)
// with the skeleton "Pelvis" (y = 0) -> "Crown" (y = 1). The mesh is a unit box standing on
// y = 0; its bottom corners follow the pelvis, its top corners the crown. Each bone carries a
// kinematic body and a box collider, as a ragdoll's parts.
struct SkinnedCharacter : SplitScene {
    GameObject& root = scene.CreateGameObject("Character");
    GameObject& pelvis = scene.CreateGameObject("Pelvis", &root.GetTransform());
    GameObject& crown = scene.CreateGameObject("Crown", &pelvis.GetTransform());
    SkinnedMeshRenderer& renderer = root.AddComponent<SkinnedMeshRenderer>();
    SplittableSkinned* splittable = nullptr;
    MeshPtr mesh;

    SkinnedCharacter() {
        crown.GetTransform().SetLocalPosition({0, 1, 0});
        mesh = CreateBoxMesh(Vector3(1));
        mesh->SetName("CharacterMesh");
        for (Vector3& v : mesh->vertices) v.y += 0.5f;  // stand on y = 0
        mesh->RecalculateBounds();
        for (const Vector3& v : mesh->vertices) {
            BoneWeight w;
            w.boneIndex0 = v.y > 0.5f ? 1 : 0;
            w.weight0 = 1.0f;
            mesh->boneWeights.push_back(w);
        }
        mesh->bindposes = {pelvis.GetTransform().WorldToLocalMatrix(), crown.GetTransform().WorldToLocalMatrix()};
        renderer.sharedMesh = mesh;
        renderer.bones = {&pelvis.GetTransform(), &crown.GetTransform()};
        renderer.rootBone = &pelvis.GetTransform();
        renderer.sharedMaterials = {bodyMaterial};

        auto& body = root.AddComponent<Rigidbody>();
        body.SetMass(5.0f);
        body.SetKinematic(true);
        root.AddComponent<BoxCollider>().SetSize({1, 2, 1});
        root.AddComponent<Animator>();
        root.SetLayer(3);
        for (GameObject* bone : {&pelvis, &crown}) {
            auto& b = bone->AddComponent<Rigidbody>();
            b.SetKinematic(true);
            b.SetUseGravity(false);
            bone->AddComponent<BoxCollider>().SetSize(Vector3(0.3f));
        }
        splittable = &root.AddComponent<SplittableSkinned>();
        splittable->targetSkinnedMeshRenderer = &renderer;
        splittable->CapMaterial = capMaterial;

        // Pose: the crown raised by one, stretching the box from y = 0 to y = 2.
        crown.GetTransform().SetLocalPosition({0, 2, 0});
    }

    static bool IsRagdoll(GameObject& piece) {
        const Transform* bones[] = {piece.GetTransform().Find("Pelvis"), piece.GetTransform().Find("Pelvis/Crown")};
        for (const Transform* bone : bones) {
            const auto* b = bone ? bone->GetGameObject().GetComponent<Rigidbody>() : nullptr;
            if (!b || b->IsKinematic() || !b->UseGravity()) return false;
        }
        const auto* rootBody = piece.GetComponent<Rigidbody>();
        return (!rootBody || rootBody->IsDestroyRequested()) && !piece.GetComponent<Animator>()->Enabled() && piece.Layer() == 0;
    }
    static Collider* BoneCollider(GameObject& piece, const char* path) {
        return piece.GetTransform().Find(path)->GetGameObject().GetComponent<Collider>();
    }
};

TEST_F(SkinnedCharacter, PositionsComeFromTheBonesCurrentPose) {
    S::MeshSplitterSkinned splitter;
    // In the bind pose the box ends at y = 1; posed, its sides reach y = 2.
    std::optional<EngineMeshSplitData> data = splitter.SplitSkinnedMesh(renderer, Plane({0, 1.5f, 0}, {0, 1, 0}));
    ASSERT_TRUE(data);
    // Mesh space: the cut at posed height 1.5 lies three quarters up the stretched side, y = 0.75.
    EXPECT_NEAR(data->posMeshData.Mesh()->bounds.Min().y, 0.75f, 1e-4f);
    EXPECT_NEAR(data->negMeshData.Mesh()->bounds.Max().y, 0.75f, 1e-4f);
    // Bones on their sides: the pelvis (0) below, the crown (1) above; the pelvis's child is across.
    EXPECT_EQ(splitter.bonesNeg, std::vector<int>{0});
    EXPECT_EQ(splitter.bonesPos, std::vector<int>{1});
    ASSERT_EQ(splitter.BonesCut().size(), 1u);
    EXPECT_EQ(splitter.BonesCut()[0].Get(), &pelvis.GetTransform());
    EXPECT_LT(splitter.rootBoneDot, 0.0f);
    // A plane above the posed box misses it.
    EXPECT_FALSE(splitter.SplitSkinnedMesh(renderer, Plane({0, 2.5f, 0}, {0, 1, 0})));
}

TEST_F(SkinnedCharacter, RootBoneBelowTheCutKeepsTheSourceAnimatedAndRagdollsTheUpperCopy) {
    const SplitResult r = splittable->Split(Plane({0, 1.5f, 0}, {0, 1, 0}));
    ASSERT_FALSE(r.IsEmpty());
    EXPECT_EQ(r.negObject.Get(), &root);
    ASSERT_NE(r.posObject.Get(), &root);
    GameObject& upper = *r.posObject;
    EXPECT_TRUE(IsRagdoll(upper));
    EXPECT_FALSE(IsRagdoll(root));
    EXPECT_TRUE(root.GetComponent<Animator>()->Enabled());
    EXPECT_EQ(root.Layer(), 3);

    // Each piece shows its own mesh with the cap material last.
    auto* upperRenderer = upper.GetComponent<SkinnedMeshRenderer>();
    EXPECT_NE(upperRenderer->sharedMesh, mesh);
    EXPECT_NE(renderer.sharedMesh, mesh);
    EXPECT_EQ(upperRenderer->sharedMesh->Name(), "CharacterMesh");
    EXPECT_EQ(upperRenderer->sharedMaterials, (std::vector<MaterialPtr>{bodyMaterial, capMaterial}));
    EXPECT_EQ(renderer.sharedMaterials, (std::vector<MaterialPtr>{bodyMaterial, capMaterial}));
    // The copy's skeleton is its own.
    EXPECT_EQ(upperRenderer->bones[1].Get(), upper.GetTransform().Find("Pelvis/Crown"));

    // The other side's bone colliders are off in each piece.
    EXPECT_FALSE(BoneCollider(upper, "Pelvis")->Enabled());
    EXPECT_TRUE(BoneCollider(upper, "Pelvis/Crown")->Enabled());
    EXPECT_TRUE(BoneCollider(root, "Pelvis")->Enabled());
    EXPECT_FALSE(BoneCollider(root, "Pelvis/Crown")->Enabled());

    EXPECT_TRUE(splittable->DestroyOriginalMeshWhenSplit);
    EXPECT_TRUE(upper.GetComponent<SplittableSkinned>()->DestroyOriginalMeshWhenSplit);
    runtime.Tick();
    EXPECT_EQ(upper.GetComponent<Rigidbody>(), nullptr);  // the ragdoll's root body went at the end of the frame
    EXPECT_NE(root.GetComponent<Rigidbody>(), nullptr);
}

TEST_F(SkinnedCharacter, RootBoneAboveTheCutKeepsTheSourceAsThePositivePiece) {
    // The normal points down: the lower part, with the pelvis, is the positive side.
    const SplitResult r = splittable->Split(Plane({0, 1.5f, 0}, {0, -1, 0}));
    ASSERT_FALSE(r.IsEmpty());
    EXPECT_EQ(r.posObject.Get(), &root);
    EXPECT_TRUE(IsRagdoll(*r.negObject));
    EXPECT_FALSE(IsRagdoll(root));
    EXPECT_NEAR(renderer.sharedMesh->bounds.Max().y, 0.75f, 1e-4f);
}

TEST_F(SkinnedCharacter, ACutListedRagdollBoneRagdollsBothPiecesAndTheSourceIsNegative) {
    splittable->RagdollBones = {&pelvis.GetTransform()};
    const SplitResult r = splittable->Split(Plane({0, 1.5f, 0}, {0, 1, 0}));
    ASSERT_FALSE(r.IsEmpty());
    EXPECT_EQ(r.negObject.Get(), &root);
    EXPECT_TRUE(IsRagdoll(*r.posObject));
    EXPECT_TRUE(IsRagdoll(root));
}

TEST_F(SkinnedCharacter, AListedBoneThatIsNotCutLeavesTheRootBoneRule) {
    splittable->RagdollBones = {&crown.GetTransform()};  // no child: never cut
    const SplitResult r = splittable->Split(Plane({0, 1.5f, 0}, {0, 1, 0}));
    ASSERT_FALSE(r.IsEmpty());
    EXPECT_EQ(r.negObject.Get(), &root);
    EXPECT_FALSE(IsRagdoll(root));
    EXPECT_TRUE(IsRagdoll(*r.posObject));
}

TEST_F(SkinnedCharacter, AMissedPlaneLeavesTheSkeletonAnimating) {
    EXPECT_TRUE(splittable->Split(Plane({0, 5, 0}, {0, 1, 0})).IsEmpty());
    EXPECT_TRUE(root.GetComponent<Animator>()->Enabled());
    EXPECT_EQ(renderer.sharedMesh, mesh);
    runtime.Tick();
    EXPECT_EQ(LiveObjects(), 3u);
}

TEST_F(SkinnedCharacter, WithoutMeshTheRendererObjectIsNamed) {
    renderer.sharedMesh = nullptr;
    try {
        splittable->Split(Plane({0, 1, 0}, {0, 1, 0}));
        ADD_FAILURE() << "no error raised";
    } catch (const S::SplitRequestError& e) {
        EXPECT_STREQ(e.what(), "MeshFilter of object \"Character\" does not have a mesh.");
    }
}

}  // namespace
}  // namespace SplittingTests
