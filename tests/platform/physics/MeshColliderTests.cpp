/*
 * Checks the baking of convex hulls from mesh points and their use by mesh colliders. The first
 * test calls the baker directly and compares corner count, volume and centroid with known shapes.
 * The others attach meshes to objects and look at the results through raycasts, the body's centre
 * of mass or the baked hull itself. A hull belongs to one version of its mesh, so code that edits
 * vertices has to call MarkChanged before the collider will follow.
 */
#include "PhysicsFixture.h"
#include "platform/physics/MeshCollider.h"

namespace PhysicsTests {
namespace {

// A cube of side 2 centred at `c`, with points inside that are no corners of the hull.
MeshPtr CubeMesh(const Vector3& c = Vector3(0)) {
    auto mesh = std::make_shared<Mesh>("cube");
    // The three low bits of i choose the sign on each axis, so i = 5 (binary 101) gives the corner
    // (1, -1, 1), and 0 to 7 cover all eight corners.
    for (int i = 0; i < 8; ++i) {
        mesh->vertices.push_back(c + Vector3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1));
    }
    mesh->vertices.push_back(c + Vector3(0.2f, 0.1f, -0.3f));
    // Close under the top face at y = 1 but still inside, so it must be dropped like the other
    // inner point.
    mesh->vertices.push_back(c + Vector3(0, 0.9f, 0));
    // A single triangle will do, because the hull is built from the vertices and not from the
    // faces.
    mesh->submeshes.push_back({0, 1, 2});
    return mesh;
}

// Ten points go in and eight must remain. The cube is moved off the origin so that a centroid left
// at zero would show.
TEST(ConvexHullBake, KeepsTheCornersAndWeighsTheVolume) {
    const MeshPtr mesh = CubeMesh({1, 2, 3});
    const ConvexHullPtr hull = BakeConvexHull(mesh->vertices);
    EXPECT_EQ(hull->points.size(), 8u);
    EXPECT_NEAR(hull->volume, 8.0f, 1e-4f);
    EXPECT_NEAR(hull->centroid.x, 1.0f, 1e-4f);
    EXPECT_NEAR(hull->centroid.y, 2.0f, 1e-4f);
    EXPECT_NEAR(hull->centroid.z, 3.0f, 1e-4f);

    // A wedge: half the cube, its centroid off the middle.
    std::vector<Vector3> wedge = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
    // The cross-section is a right triangle with legs of 1, so its area is 0.5 and its centroid
    // lies a third of the way along each leg. It is 1 deep along z, which makes the volume 0.5 and
    // puts the middle at z = 0.5.
    const ConvexHullPtr w = BakeConvexHull(wedge);
    EXPECT_NEAR(w->volume, 0.5f, 1e-5f);
    EXPECT_NEAR(w->centroid.x, 1.0f / 3.0f, 1e-4f);
    EXPECT_NEAR(w->centroid.z, 0.5f, 1e-4f);

    // No points still give a hull object, only an empty one, so callers get no null here. Four
    // points in one plane give a volume of zero.
    EXPECT_TRUE(BakeConvexHull({}).get()->points.empty());
    const std::vector<Vector3> flat = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
    EXPECT_NEAR(BakeConvexHull(flat)->volume, 0.0f, 1e-6f);
}

using MeshColliders = PhysicsScene;

// The cube reaches 1 unit either side of z = 10, so the ray meets it at 9. Doubling the z scale
// moves the front face to 8, and halving the vertices afterwards brings it back to 9.
TEST_F(MeshColliders, AConvexMeshColliderIsHitWhereTheMeshIsAndScales) {
    GameObject& go = Object("rock", {0, 0, 10});
    auto& collider = go.AddComponent<MeshCollider>();
    collider.SetSharedMesh(CubeMesh());
    RaycastHit hit;
    // No step is needed before this first query: setting the mesh has already put the shape in the
    // world.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 9.0f, 0.01f);
    go.GetTransform().SetLocalScale({1, 1, 2});
    Step();
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 8.0f, 0.01f);
    EXPECT_EQ(hit.collider.Get(), &collider);

    // Changing the mesh's vertices (and marking it changed) re-bakes.
    for (Vector3& v : collider.SharedMesh()->vertices) v *= 0.5f;
    collider.SharedMesh()->MarkChanged();
    Step();
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 9.0f, 0.01f);
}

// The object sits at the origin while its vertices lie around y = 3, as with a piece cut from a
// larger mesh. The mass must go where the shape is.
TEST_F(MeshColliders, APiecesMassSitsAtItsHullsCentroid) {
    GameObject& go = Object("piece", {0, 0, 0});
    auto& body = go.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    go.AddComponent<MeshCollider>().SetSharedMesh(CubeMesh({0, 3, 0}));
    Step();
    EXPECT_NEAR(body.CenterOfMass().y, 3.0f, 1e-3f);
}

TEST_F(MeshColliders, AMeshBakedAheadIsTakenInsteadOfBakedAgain) {
    const MeshPtr mesh = CubeMesh();
    const ConvexHullPtr baked = BakeConvexMesh(*mesh);
    // Kept as a starting value, since bakes from elsewhere may also be waiting.
    const std::size_t pending = Detail::PendingBakeCount();
    GameObject& go = Object("piece", {0, 0, 5});
    auto& collider = go.AddComponent<MeshCollider>();
    collider.SetSharedMesh(mesh);
    Step();
    // The same pointer, not just an equal hull, shows that nothing was baked a second time. Taking
    // it also removes it from the waiting bakes.
    EXPECT_EQ(collider.BakedHull(), baked);
    EXPECT_EQ(Detail::PendingBakeCount(), pending - 1);
    // A bake of an older version of the mesh is not used.
    const ConvexHullPtr stale = BakeConvexMesh(*mesh);
    // Marking the mesh as changed gives it a new version, so the hull baked just before no longer
    // matches and the collider has to bake its own.
    mesh->MarkChanged();
    GameObject& other = Object("other", {3, 0, 5});
    auto& second = other.AddComponent<MeshCollider>();
    second.SetSharedMesh(mesh);
    Step();
    ASSERT_NE(second.BakedHull(), nullptr);
    EXPECT_NE(second.BakedHull(), stale);
    EXPECT_EQ(second.BakedHull()->meshVersion, mesh->Version());
}

}  // namespace
}  // namespace PhysicsTests
