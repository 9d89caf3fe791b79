// Weighting a generated mesh to a bone chain: which bone each vertex follows, the blend over a
// joint, the bind poses, and the behaviour on a renderer.
#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/geometry/ProceduralMesh.h"
#include "platform/render/SkinBinding.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "support/VectorExpect.h"

using namespace Engine;

namespace {

using Engine::Testing::ExpectNear;

// A two-bone chain standing at x = 3: the lower bone's joint at y = 0, the upper's at y = 1, so
// the lower bone is the segment y 0..1 and the upper one, a tip, continues it to y = 2.
struct Chain : ::testing::Test {
    // The members build one another in this order: the manager owns the way to a scene, the scene
    // makes the body, and each bone needs its parent's transform. Moving a declaration up would
    // use a reference that is not yet bound.
    SceneManager manager;
    Scene& scene = manager.CreateScene("chain");
    GameObject& body = scene.CreateGameObject("body");
    Transform& lower = scene.CreateGameObject("lower", &body.GetTransform()).GetTransform();
    Transform& upper = scene.CreateGameObject("upper", &lower).GetTransform();

    void SetUp() override {
        // Only the body is moved. The lower bone sits at its origin and the upper one a unit above
        // that, so the joints land in the world at (3, 0, 0) and (3, 1, 0).
        body.GetTransform().SetPosition({3, 0, 0});
        upper.SetLocalPosition({0, 1, 0});
    }
    /// A mesh of single points (no triangles needed for weights), in the body's space.
    static MeshPtr Points(std::vector<Vector3> points) {
        auto m = std::make_shared<Mesh>("points");
        m->vertices = std::move(points);
        return m;
    }
};

struct WeightCase {
    const char* what;
    Vector3 vertex;      // in the body's space
    // Zero turns blending off, so even a vertex close to a joint belongs wholly to the nearer
    // bone.
    float blend;
    float lowerWeight;   // the rest goes to the upper bone
};

TEST_F(Chain, EachVertexFollowsTheNearestBoneAndJointsBlend) {
    // The 0.375 comes from the two distances. A vertex at y 1.05 is 0 from the upper segment and
    // 0.05 from the lower one, and half of 1 - 0.05 / 0.2 is 0.375. Beside the joint both
    // distances are 0.3, so the bones share equally.
    const WeightCase cases[] = {
        {"middle of the lower bone", {0, 0.5f, 0}, 0.2f, 1.0f},
        {"below the chain", {0, -0.3f, 0}, 0.2f, 1.0f},
        {"on the tip above the upper joint", {0, 1.5f, 0}, 0.2f, 0.0f},
        {"beyond the tip", {0, 2.4f, 0}, 0.2f, 0.0f},
        {"beside the joint, equally far from both", {0.3f, 1, 0}, 0.2f, 0.5f},
        {"just above the joint", {0, 1.05f, 0}, 0.2f, 0.375f},
        {"just above the joint, no blending", {0, 1.05f, 0}, 0.0f, 0.0f},
    };
    for (const WeightCase& c : cases) {
        SCOPED_TRACE(c.what);
        const MeshPtr source = Points({c.vertex});
        Mesh out;
        // The matrix carries the vertex from the body's space to the bones' world: x = 0 here lies
        // on the chain at x = 3.
        SkinToBones(*source, body.GetTransform().LocalToWorldMatrix(), {&lower, &upper}, c.blend, out);
        ASSERT_EQ(out.boneWeights.size(), 1u);
        const BoneWeight& w = out.boneWeights[0];
        float lowerWeight = 0, upperWeight = 0;
        const float weights[2] = {w.weight0, w.weight1};
        const int index[2] = {w.boneIndex0, w.boneIndex1};
        // Sums by bone and not by slot, so the test does not depend on which bone comes first. An
        // unused slot adds a weight of zero to either sum.
        for (int k = 0; k < 2; ++k) (index[k] == 0 ? lowerWeight : upperWeight) += weights[k];
        EXPECT_NEAR(lowerWeight, c.lowerWeight, 1e-4f);
        EXPECT_NEAR(lowerWeight + upperWeight, 1.0f, 1e-5f);
    }
}

TEST_F(Chain, TheBindPoseLeavesTheMeshWhereItIsAndTurningABoneBendsOnlyItsPart) {
    // Both points lie far enough from the joint for the 0.2 blend not to reach them, so each
    // follows a single bone and the turn below can be worked out by hand.
    const MeshPtr source = Points({{0, 0.2f, 0.1f}, {0, 1.8f, 0.1f}});
    auto skinned = std::make_shared<Mesh>();
    SkinToBones(*source, body.GetTransform().LocalToWorldMatrix(), {&lower, &upper}, 0.2f, *skinned);
    auto& renderer = body.AddComponent<SkinnedMeshRenderer>();
    renderer.sharedMesh = skinned;
    renderer.bones = {Ref<Transform>(&lower), Ref<Transform>(&upper)};

    std::vector<Vector3> p, n;
    renderer.SkinWorld(p, n);
    ASSERT_EQ(p.size(), 2u);
    ExpectNear(p[0], {3, 0.2f, 0.1f});
    ExpectNear(p[1], {3, 1.8f, 0.1f});

    upper.SetLocalRotation(AngleAxis(90, Vectors::Forward));  // the tip turns from +Y to -X
    renderer.SkinWorld(p, n);
    ExpectNear(p[0], {3, 0.2f, 0.1f});
    // The point stands 0.8 above the joint. The quarter turn takes (0, 0.8, 0.1) to (-0.8, 0,
    // 0.1), which is added to the joint at (3, 1, 0).
    ExpectNear(p[1], {3 - 0.8f, 1, 0.1f});
}

TEST_F(Chain, AMissingBoneTakesNoVerticesAndNoBonesLeaveNoWeights) {
    const MeshPtr source = Points({{0, 1.5f, 0}, {0, 0.5f, 0}});
    Mesh out;
    SkinToBones(*source, body.GetTransform().LocalToWorldMatrix(), {&lower, nullptr}, 0.2f, out);
    ASSERT_EQ(out.boneWeights.size(), 2u);
    for (const BoneWeight& w : out.boneWeights) {
        EXPECT_EQ(w.boneIndex0, 0);
        EXPECT_FLOAT_EQ(w.weight0, 1.0f);
    }
    // Reuses the output of the call above, so its old weights and bind poses have to be cleared
    // and not just left unwritten.
    SkinToBones(*source, body.GetTransform().LocalToWorldMatrix(), {nullptr}, 0.2f, out);
    EXPECT_TRUE(out.boneWeights.empty());
    EXPECT_TRUE(out.bindposes.empty());
    EXPECT_EQ(out.vertices, source->vertices);
}

TEST_F(Chain, TheBehaviourGivesTheRendererAWeightedCopyAndLeavesTheSharedMeshAlone) {
    MeshPtr shared = CreateCapsuleMesh(0.3f, 2.0f, 12, 4);
    GameObject& skin = scene.CreateGameObject("skin", &body.GetTransform());
    skin.SetActive(false);  // wakes when activated, with everything set
    skin.GetTransform().SetLocalPosition({0, 1, 0});
    auto& renderer = skin.AddComponent<SkinnedMeshRenderer>();
    renderer.sharedMesh = shared;
    renderer.bones = {Ref<Transform>(&lower), Ref<Transform>(&upper)};
    skin.AddComponent<SkinBinding>();
    skin.SetActive(true);

    ASSERT_NE(renderer.sharedMesh, shared);
    EXPECT_TRUE(shared->boneWeights.empty());
    EXPECT_EQ(renderer.sharedMesh->boneWeights.size(), shared->vertices.size());
    EXPECT_EQ(renderer.sharedMesh->submeshes, shared->submeshes);
    bool lowerUsed = false, upperUsed = false;
    for (const BoneWeight& w : renderer.sharedMesh->boneWeights) {
        (w.boneIndex0 == 0 ? lowerUsed : upperUsed) = true;
    }
    EXPECT_TRUE(lowerUsed && upperUsed);

    std::vector<Vector3> p, n;
    renderer.SkinWorld(p, n);
    // No bone has moved since the binding, so skinning must agree with placing the shared mesh
    // rigidly by the skin's transform.
    for (std::size_t i = 0; i < p.size(); ++i) ExpectNear(p[i], skin.GetTransform().TransformPoint(shared->vertices[i]));
}

TEST_F(Chain, WithoutARendererTheBehaviourSaysSo) {
    // The capture has to be listening before the component is added, because the object is already
    // active and the message comes at that moment.
    Log::Capture log;
    scene.CreateGameObject("lone").AddComponent<SkinBinding>();
    EXPECT_EQ(log.Count("SkinBinding: no SkinnedMeshRenderer"), 1u);
}

}  // namespace
