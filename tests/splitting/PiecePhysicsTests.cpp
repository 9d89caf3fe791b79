// Lining materials up with the kept submeshes, and the pieces' mass shares, velocities and push.
#include "SplitFixture.h"

namespace SplittingTests {
namespace {

namespace S = Orvan::Splitting;

// Opens the steps that the splitters run inside CreateSplitObjects.
struct OpenSplitter : S::MeshSplitter {
    using EngineSplitterBase::TryGeneratePhysics;
    // Sets up what the tested steps need of a source without running a split: the mesh for the
    // mass shares, the number of submeshes for the materials and the plane for the direction of
    // the push.
    void SetSource(MeshPtr mesh, int sourceSubmeshes, Vector3 normal) {
        originalMesh = std::move(mesh);
        // The submeshes stay empty. Their number tells which entries of a count list belong to the
        // source and which one is the cap's.
        _work.originalSubMeshes.resize(static_cast<size_t>(sourceSubmeshes));
        _work.plane = Plane({0, 0, 0}, normal);
    }
};

// Makes a mesh that has bounds and nothing else to speak of. Two opposite corners are enough: size
// (2, 1, 2) gives (-1, -0.5, -1) and (1, 0.5, 1), and no triangles are needed.
MeshPtr BoxBounds(Vector3 size) {
    auto mesh = std::make_shared<Mesh>("box");
    mesh->vertices = {-size * 0.5f, size * 0.5f};
    mesh->RecalculateBounds();
    return mesh;
}

using RemoveUnusedMaterials = SplitScene;

// A material stays when its submesh has a count above zero. An entry behind the source's submeshes
// stands for the cap and brings the cap material only if it has triangles.
TEST_F(RemoveUnusedMaterials, KeepsTheMaterialsOfSubmeshesWithTrianglesAndAppendsTheCap) {
    MaterialPtr m0 = std::make_shared<Material>("m0"), m1 = std::make_shared<Material>("m1"), m2 = std::make_shared<Material>("m2");
    struct Case {
        const char* name;
        int sourceSubmeshes;
        std::vector<MaterialPtr> materials;
        std::vector<int32_t> counts;
        std::vector<MaterialPtr> expected;
    };
    // With two source submeshes and counts of 0, 3 and 6, the first material goes, the second
    // stays, and the third entry lies past the source, so the cap material is appended. Materials
    // beyond the submeshes are dropped too.
    const std::vector<Case> cases = {
        {"middle submesh only, no cap", 3, {m0, m1, m2}, {0, 6, 0}, {m1}},
        {"one submesh and its cap", 1, {m0}, {9, 12}, {m0, capMaterial}},
        {"cap entry without triangles", 1, {m0}, {9, 0}, {m0}},
        {"first submesh empty, cap kept", 2, {m0, m1}, {0, 3, 6}, {m1, capMaterial}},
        {"more materials than submeshes", 1, {m0, m1, m2}, {3}, {m0}},
        {"no triangles of the source, only the cap", 2, {m0, m1}, {0, 0, 6}, {capMaterial}},
    };
    for (const Case& c : cases) {
        OpenSplitter splitter;
        // No mesh is given because only the submesh count matters for the materials.
        splitter.SetSource(nullptr, c.sourceSubmeshes, {0, 1, 0});
        GameObject& go = scene.CreateGameObject("piece");
        auto& renderer = go.AddComponent<MeshRenderer>();
        renderer.sharedMaterials = c.materials;
        splitter.RemoveUnusedMaterials(renderer, c.counts, capMaterial);
        EXPECT_EQ(renderer.sharedMaterials, c.expected) << c.name;
    }
}

// The members depend on one another in the order of their declaration: the objects must exist
// before the bodies are added to them, so moving the bodies up would use references that are not
// set yet.
struct PiecePhysics : SplitScene {
    OpenSplitter splitter;
    GameObject& pos = scene.CreateGameObject("pos");
    GameObject& neg = scene.CreateGameObject("neg");
    Rigidbody& posBody = pos.AddComponent<Rigidbody>();
    Rigidbody& negBody = neg.AddComponent<Rigidbody>();

    PiecePhysics() {
        // The source: a 2 x 2 x 2 box of mass 4, moving and spinning.
        splitter.SetSource(BoxBounds({2, 2, 2}), 1, {0, 1, 0});
        // Gravity is switched off so that the velocities read later come from the tested step
        // alone.
        for (Rigidbody* body : {&posBody, &negBody}) body->SetUseGravity(false);
        // The negative piece's body plays the source: it alone gets the mass and the velocities,
        // and the tested step has to pass them on to the positive one.
        negBody.SetMass(4.0f);
        negBody.SetVelocity({1, 0, 0});
        negBody.SetAngularVelocity({0, 2, 0});
    }
};

TEST_F(PiecePhysics, MassFollowsTheBoundingBoxShareOfTheSource) {
    // The source's box has a volume of 8 and a mass of 4. The boxes of 4 and 6 give 4 / 8 * 4 = 2
    // and 6 / 8 * 4 = 3.
    splitter.TryGeneratePhysics(pos, neg, BoxBounds({2, 1, 2}), BoxBounds({2, 1.5f, 2}), 0.0f);
    // The shares follow the boxes and need not add up to the source's mass.
    EXPECT_FLOAT_EQ(posBody.Mass(), 2.0f);
    EXPECT_FLOAT_EQ(negBody.Mass(), 3.0f);
}

// The two bodies start with opposite gravity flags and the positive one kinematic, so a flag that
// is not carried over from the negative body shows up.
TEST_F(PiecePhysics, PiecesTakeTheSourceVelocitiesAndFlagsAndNoPushWithoutForce) {
    negBody.SetKinematic(false);
    negBody.SetUseGravity(true);
    posBody.SetUseGravity(false);
    posBody.SetKinematic(true);
    splitter.TryGeneratePhysics(pos, neg, BoxBounds({2, 1, 2}), BoxBounds({2, 1, 2}), 0.0f);
    EXPECT_FALSE(posBody.IsKinematic());
    EXPECT_TRUE(posBody.UseGravity());
    EXPECT_NEAR(glm::distance(posBody.Velocity(), Vector3(1, 0, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(posBody.AngularVelocity(), Vector3(0, 2, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(negBody.Velocity(), Vector3(1, 0, 0)), 0.0f, 1e-5f);
}

TEST_F(PiecePhysics, PushChangesEachPieceVelocityBySplitForceAlongTheNormal) {
    // Unequal pieces: the push is a velocity change, whatever the piece's mass.
    splitter.TryGeneratePhysics(pos, neg, BoxBounds({2, 0.5f, 2}), BoxBounds({2, 1.5f, 2}), 3.0f);
    EXPECT_NEAR(glm::distance(posBody.Velocity(), Vector3(1, 3, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(negBody.Velocity(), Vector3(1, -3, 0)), 0.0f, 1e-4f);
}

// The source's values are read from the negative piece's body. Without one there is nothing to
// share out, so neither the mass nor the push of 3 may reach the positive body.
TEST_F(PiecePhysics, WithoutABodyOnTheNegativePieceNothingChanges) {
    GameObject& bare = scene.CreateGameObject("bare");
    posBody.SetMass(7.0f);
    splitter.TryGeneratePhysics(pos, bare, BoxBounds({2, 1, 2}), BoxBounds({2, 1, 2}), 3.0f);
    EXPECT_FLOAT_EQ(posBody.Mass(), 7.0f);
    EXPECT_NEAR(glm::length(posBody.Velocity()), 0.0f, 1e-6f);
}

// A source without height has a box volume of 0, and the share would be 0 / 0. Each piece then
// gets half of the mass of 4.
TEST_F(PiecePhysics, AFlatSourceSplitsItsMassEvenlyInsteadOfDividingByZero) {
    splitter.SetSource(BoxBounds({2, 0, 2}), 1, {0, 1, 0});
    splitter.TryGeneratePhysics(pos, neg, BoxBounds({1, 0, 2}), BoxBounds({1, 0, 2}), 0.0f);
    EXPECT_FLOAT_EQ(posBody.Mass(), 2.0f);
    EXPECT_FLOAT_EQ(negBody.Mass(), 2.0f);
}

}  // namespace
}  // namespace SplittingTests
