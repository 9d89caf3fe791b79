#include <gtest/gtest.h>

#include "platform/engine/SceneManager.h"
#include "platform/geometry/ProceduralMesh.h"
#include "platform/render/SkinnedMeshRenderer.h"

using namespace Engine;

namespace {

// A two-bone arm along +Y: vertices below y = 1 follow the lower bone, above y = 1 the upper
// bone, and the vertex at the joint half and half.
struct Arm : ::testing::Test {
    SceneManager manager;
    Scene& scene = manager.CreateScene("skin");
    GameObject* body = nullptr;
    Transform* lower = nullptr;
    Transform* upper = nullptr;
    SkinnedMeshRenderer* skin = nullptr;

    void SetUp() override {
        body = &scene.CreateGameObject("body");
        lower = &scene.CreateGameObject("lower", &body->GetTransform()).GetTransform();
        upper = &scene.CreateGameObject("upper", lower).GetTransform();
        upper->SetLocalPosition({0, 1, 0});
        auto mesh = std::make_shared<Mesh>("arm");
        mesh->vertices = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {1, 2, 0}};
        mesh->normals = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
        BoneWeight lowerOnly{1, 0, 0, 0, 0, 0, 0, 0}, upperOnly{1, 0, 0, 0, 1, 0, 0, 0}, half{0.5f, 0.5f, 0, 0, 0, 1, 0, 0};
        mesh->boneWeights = {lowerOnly, half, upperOnly, upperOnly};
        // Bind poses: inverse of each bone's world matrix at bind time.
        mesh->bindposes = {glm::inverse(lower->LocalToWorldMatrix()), glm::inverse(upper->LocalToWorldMatrix())};
        mesh->submeshes = {{0, 1, 2, 1, 3, 2}};
        skin = &body->AddComponent<SkinnedMeshRenderer>();
        skin->sharedMesh = mesh;
        skin->bones = {Ref<Transform>(lower), Ref<Transform>(upper)};
        skin->rootBone = lower;
    }
};

void ExpectVec(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST_F(Arm, BindPoseLeavesTheMeshWhereItIs) {
    std::vector<Vector3> p, n;
    skin->SkinWorld(p, n);
    ASSERT_EQ(p.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) ExpectVec(p[i], skin->sharedMesh->vertices[i]);
}

TEST_F(Arm, TurningTheUpperBoneMovesOnlyItsVertices) {
    upper->SetLocalRotation(AngleAxis(90, Vectors::Forward));  // +Y turns to -X
    std::vector<Vector3> p, n;
    skin->SkinWorld(p, n);
    ExpectVec(p[0], {0, 0, 0});
    ExpectVec(p[2], {-1, 1, 0});
    ExpectVec(p[3], {-1, 2, 0});
    ExpectVec(n[2], {0, 1, 0});
    // The joint vertex sits on the joint whichever bone it follows.
    ExpectVec(p[1], {0, 1, 0});

    // Moving the whole body carries everything.
    body->GetTransform().SetPosition({5, 0, 0});
    skin->SkinWorld(p, n);
    ExpectVec(p[0], {5, 0, 0});
    ExpectVec(p[3], {4, 2, 0});

    // BakeMesh gives the pose in the body's own space, with the other channels.
    Mesh baked;
    skin->BakeMesh(baked);
    ExpectVec(baked.vertices[3], {-1, 2, 0});
    EXPECT_EQ(baked.submeshes, skin->sharedMesh->submeshes);
    EXPECT_TRUE(baked.boneWeights.empty());
}

TEST_F(Arm, WeightsBlendAndMissingBonesFallBackToTheObject) {
    lower->SetLocalPosition({0, 0, 2});  // the lower bone moves the whole arm back by 2
    upper->SetLocalPosition({0, 1, 0});
    std::vector<Vector3> p, n;
    skin->SkinWorld(p, n);
    ExpectVec(p[1], {0, 1, 2});

    // The upper bone is destroyed: its vertices stay where the mesh has them, relative to the body.
    manager.DestroyImmediate(upper->GetGameObject());
    skin->SkinWorld(p, n);
    ExpectVec(p[3], {1, 2, 0});
    ExpectVec(p[0], {0, 0, 2});
    // Half lower (moved by 2), half fallback (not moved).
    ExpectVec(p[1], {0, 1, 1});
}

}  // namespace
