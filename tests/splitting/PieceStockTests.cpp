// Splits whose pieces come from ready copies made beforehand (Splittable::PrepareCuts): the pieces
// are what new copies would be, the split makes no game objects or meshes while copies are left,
// and past them it copies the source as before.
#include <algorithm>
#include <string>
#include <vector>

#include "SplitFixture.h"
#include "platform/physics/MeshCollider.h"

namespace SplittingTests {
namespace {

// Fixture for comparing pieces and for counting what a cut creates, by means of instance ids that
// grow with each new engine object.
struct PieceStock : SplitScene {
    /// Everything of a piece that a copy made at the cut and a ready copy must agree on.
    static void ExpectSamePiece(GameObject& made, GameObject& ready, const char* which) {
        SCOPED_TRACE(which);
        EXPECT_EQ(ready.Name(), made.Name());
        EXPECT_EQ(ready.ActiveSelf(), made.ActiveSelf());
        EXPECT_EQ(ready.GetTransform().Parent(), made.GetTransform().Parent());
        EXPECT_EQ(ready.GetTransform().LocalPosition(), made.GetTransform().LocalPosition());
        EXPECT_EQ(ready.GetTransform().LocalRotation(), made.GetTransform().LocalRotation());
        EXPECT_EQ(ready.GetTransform().LocalScale(), made.GetTransform().LocalScale());
        // Lists the component types without those already due for destruction, and sorts them,
        // since a ready copy may have received its components in another order.
        const auto kinds = [](const GameObject& go) {
            std::vector<std::string> names;
            for (const auto& c : go.Components())
                if (!c->IsDestroyRequested()) names.emplace_back(c->TypeName());
            std::sort(names.begin(), names.end());
            return names;
        };
        EXPECT_EQ(kinds(ready), kinds(made));
        const Mesh& a = *made.GetComponent<MeshFilter>()->sharedMesh;
        const Mesh& b = *ready.GetComponent<MeshFilter>()->sharedMesh;
        EXPECT_EQ(b.Name(), a.Name());
        // The arrays must be exactly equal, with no tolerance, because both pieces come from the
        // same cut computed on the same input.
        EXPECT_EQ(b.vertices, a.vertices);
        EXPECT_EQ(b.normals, a.normals);
        EXPECT_EQ(b.tangents, a.tangents);
        EXPECT_EQ(b.uv, a.uv);
        EXPECT_EQ(b.submeshes, a.submeshes);
        EXPECT_EQ(b.indexFormat, a.indexFormat);
        EXPECT_EQ(b.bounds.center, a.bounds.center);
        EXPECT_EQ(b.bounds.extents, a.bounds.extents);
        EXPECT_EQ(ready.GetComponent<MeshRenderer>()->sharedMaterials, made.GetComponent<MeshRenderer>()->sharedMaterials);
        EXPECT_FLOAT_EQ(ready.GetComponent<Rigidbody>()->Mass(), made.GetComponent<Rigidbody>()->Mass());
        EXPECT_EQ(ready.GetComponent<Rigidbody>()->Velocity(), made.GetComponent<Rigidbody>()->Velocity());
        auto* splittable = ready.GetComponent<Splittable>();
        EXPECT_TRUE(splittable->DestroyOriginalMeshWhenSplit);
        EXPECT_EQ(splittable->targetMeshFilter.Get(), ready.GetComponent<MeshFilter>());
        EXPECT_EQ(splittable->CapMaterial, made.GetComponent<Splittable>()->CapMaterial);
    }

    /// Game objects and meshes (shown or baked) that came into being after `since` (an instance id).
    size_t MadeSince(std::uint64_t since) const {
        size_t n = 0;
        // Counts by reference from the scene's objects, so a new mesh that no filter or mesh
        // collider holds is not seen, and one held in two places counts twice.
        for (const auto& o : scene.Objects()) {
            if (o->InstanceId() > since) ++n;
            if (auto* f = o->GetComponent<MeshFilter>(); f && f->sharedMesh && f->sharedMesh->InstanceId() > since) ++n;
            if (auto* c = o->GetComponent<MeshCollider>(); c && c->SharedMesh() && c->SharedMesh()->InstanceId() > since) ++n;
        }
        return n;
    }
    /// The instance id the next engine object gets, less one.
    static std::uint64_t LastId() { return Mesh().InstanceId(); }
};

TEST_F(PieceStock, PiecesFromReadyCopiesAreWhatNewCopiesWouldBeCutAfterCut) {
    // The holder's scale, together with the turn and shift set below, makes a piece that loses its
    // local pose or its parent differ visibly from the expected one.
    GameObject& holder = scene.CreateGameObject("Holder");
    holder.GetTransform().SetLocalScale({1.5f, 1.5f, 1.5f});
    Splittable& plain = Sphere("Head", {0, 0, 0}, 6.0f);
    Splittable& ready = Sphere("Head", {0, 0, 0}, 6.0f);
    for (Splittable* s : {&plain, &ready}) {
        s->GetTransform().SetParent(&holder.GetTransform(), false);
        s->GetTransform().SetLocalPosition({0.5f, 1, 0});
        s->GetTransform().SetLocalRotation(glm::angleAxis(0.3f, Vector3(0, 0, 1)));
        s->SplitForce = 1.5f;
    }
    // Only one of the two equal spheres gets copies; the other one is copied at each cut and gives
    // the expected pieces.
    ready.PrepareCuts(4);
    EXPECT_EQ(ready.ReadyCopies(), 4u);

    // A cut of the source, then one of the lower piece (which has the cap material already).
    const PointPlane planes[] = {Plane({0.5f, 1.8f, 0}, {0.1f, 1, 0}), Plane({0.5f, 1.5f, 0}, {-0.2f, 1, 0.1f})};
    Splittable* sources[] = {&plain, &ready};
    for (int cut = 0; cut < 2; ++cut) {
        SCOPED_TRACE(cut == 0 ? "first cut" : "second cut");
        const SplitResult a = sources[0]->Split(planes[cut]);
        // Taken after the plain split and just before the ready one, so the objects and meshes
        // that the plain split made are not counted against the ready one.
        const std::uint64_t before = LastId();
        const SplitResult b = sources[1]->Split(planes[cut]);
        ASSERT_FALSE(a.IsEmpty());
        ASSERT_FALSE(b.IsEmpty());
        EXPECT_EQ(MadeSince(before), 0u) << "the ready split made game objects or meshes";
        // The original source is asked both times, although the second cut is made on a piece: the
        // pieces draw on the same stock, which goes from 4 to 2 to 0.
        EXPECT_EQ(ready.ReadyCopies(), cut == 0 ? 2u : 0u);
        ExpectSamePiece(*a.posObject, *b.posObject, "upper");
        ExpectSamePiece(*a.negObject, *b.negObject, "lower");
        EXPECT_NE(b.posObject->GetComponent<MeshFilter>()->sharedMesh, b.negObject->GetComponent<MeshFilter>()->sharedMesh);
        // Both rows go on with their lower piece, so the second cut also tests whether a piece
        // from a ready copy can itself be cut.
        sources[0] = a.negObject->GetComponent<Splittable>();
        sources[1] = b.negObject->GetComponent<Splittable>();
        runtime.Tick();  // the pieces' copied colliders are gone, as before a cut in play
    }
    // The colliders are baked from the pieces' own physics meshes.
    for (Splittable* s : sources) {
        auto* collider = s->GetGameObject().GetComponent<MeshCollider>();
        ASSERT_NE(collider, nullptr);
        // The collider's mesh must be a separate mesh with the same vertices as the one shown.
        EXPECT_NE(collider->SharedMesh(), s->targetMeshFilter->sharedMesh);
        EXPECT_EQ(collider->SharedMesh()->vertices, s->targetMeshFilter->sharedMesh->vertices);
    }
}

TEST_F(PieceStock, AsynchronousCutsFromReadyCopiesMakeNothingAndTheirCollidersHoldThePiecesPhysicsMeshes) {
    Splittable& head = Sphere("Head", {0, 0, 0});
    head.PrepareCuts(4);
    Splittable* source = &head;
    const PointPlane planes[] = {Plane({0, 0.2f, 0}, {0, 1, 0}), Plane({0, -0.1f, 0}, {0.1f, 1, 0})};
    for (const PointPlane& plane : planes) {
        // What the sides must hold: the same cut made at once by a splitter of its own.
        std::optional<EngineMeshSplitData> expected = Orvan::Splitting::MeshSplitter().SplitMesh(*source->targetMeshFilter, plane);
        ASSERT_TRUE(expected);
        const std::uint64_t before = LastId();
        SplitResult result;
        // The pieces' colliders are the ready copies' own, switched off until their hulls come.
        MeshCollider* prepared[2] = {};
        // The callback comes before the hulls are baked. It notes the colliders in their switched
        // off state, so that the test can tell later whether the same ones were put to use.
        source->SplitAsync(plane, [&](const SplitResult& r) {
            result = r;
            prepared[0] = r.posMeshObject->GetComponent<MeshCollider>();
            prepared[1] = r.negMeshObject->GetComponent<MeshCollider>();
            for (MeshCollider* c : prepared) EXPECT_TRUE(c && !c->Enabled());
        });
        // Waits for more than the callback, since the result is there first and the collider is
        // switched on only once its hull has come.
        ASSERT_TRUE(TickUntil([&] { return !result.IsEmpty() && prepared[1] && prepared[1]->Enabled(); }));
        EXPECT_EQ(MadeSince(before), 0u) << "the cut made game objects or meshes";
        Orvan::Splitting::EngineMeshData* sides[] = {&expected->posMeshData, &expected->negMeshData};
        int side = 0;
        for (GameObject* piece : {result.posMeshObject.Get(), result.negMeshObject.Get()}) {
            SCOPED_TRACE(side == 0 ? "upper" : "lower");
            auto* collider = piece->GetComponent<MeshCollider>();
            // The collider must be the one seen in the callback. A replacement would mean that the
            // prepared component was thrown away.
            ASSERT_EQ(collider, prepared[side]);
            ASSERT_TRUE(collider->Enabled());
            EXPECT_EQ(piece->GetComponent<SphereCollider>(), nullptr);
            const Mesh& shown = *piece->GetComponent<MeshFilter>()->sharedMesh;
            EXPECT_EQ(shown.Name(), "HeadMesh");
            // The splitter of its own writes its sides into engine meshes.
            const Mesh& want = *sides[side++]->Mesh();
            ASSERT_FALSE(want.vertices.empty());
            EXPECT_EQ(shown.vertices, want.vertices);
            EXPECT_EQ(shown.submeshes, want.submeshes);
            // Shown and baked mesh are two objects, but their vertices, triangles and bounds must
            // be the same.
            EXPECT_NE(collider->SharedMesh().get(), &shown);
            EXPECT_EQ(collider->SharedMesh()->vertices, shown.vertices);
            EXPECT_EQ(collider->SharedMesh()->submeshes, shown.submeshes);
            EXPECT_EQ(collider->SharedMesh()->bounds.center, shown.bounds.center);
            EXPECT_EQ(collider->SharedMesh()->bounds.extents, shown.bounds.extents);
        }
        // Each piece's body got its share by its physics mesh: the upper, smaller piece is lighter.
        EXPECT_LT(result.posObject->GetComponent<Rigidbody>()->Mass(), result.negObject->GetComponent<Rigidbody>()->Mass());
        // The next plane cuts the lower piece, which draws on the remaining two copies.
        source = result.negObject->GetComponent<Splittable>();
    }
}

TEST_F(PieceStock, AnAsynchronousCutWhosePlaneMissesLeavesTheReadyMeshesForTheNextCut) {
    Splittable& head = Sphere("Head", {0, 0, 0});
    // Two copies are just enough for one cut. If the miss used up either of them or its meshes,
    // the next cut would have to make new ones and the count at the end would not be 0.
    head.PrepareCuts(2);
    bool missed = false;
    head.SplitAsync(Plane({0, 4, 0}, {0, 1, 0}), [&](const SplitResult& r) { missed = r.IsEmpty(); });
    ASSERT_TRUE(TickUntil([&] { return missed; }));
    const std::uint64_t before = LastId();
    SplitResult result;
    head.SplitAsync(Plane({0, 0.1f, 0}, {0, 1, 0}), [&](const SplitResult& r) { result = r; });
    // The wait includes the collider, so the count below also covers what is made while the hulls
    // are baked.
    ASSERT_TRUE(TickUntil([&] { return !result.IsEmpty() && result.negMeshObject->GetComponent<MeshCollider>()->Enabled(); }));
    EXPECT_EQ(MadeSince(before), 0u) << "the cut after the miss made game objects or meshes";
}

TEST_F(PieceStock, PastTheReadyCopiesTheSourceIsCopiedAsBefore) {
    Splittable& s = Sphere("Head", {0, 0, 0});
    // Enough for the first cut only, so the second one finds the stock empty and must still give
    // complete pieces.
    s.PrepareCuts(2);
    const PointPlane plane = Plane({0, 0.1f, 0}, {0, 1, 0});
    const SplitResult first = s.Split(plane);
    ASSERT_FALSE(first.IsEmpty());
    EXPECT_EQ(s.ReadyCopies(), 0u);
    const std::uint64_t before = LastId();
    const SplitResult second = s.Split(plane);
    ASSERT_FALSE(second.IsEmpty());
    EXPECT_EQ(MadeSince(before), 6u) << "two new pieces, each with a new mesh shown and one baked";
    for (GameObject* piece : {second.posObject.Get(), second.negObject.Get()}) {
        EXPECT_EQ(piece->GetComponent<MeshRenderer>()->sharedMaterials, (std::vector<MaterialPtr>{bodyMaterial, capMaterial}));
        EXPECT_GT(piece->GetComponent<MeshFilter>()->sharedMesh->TriangleCount(), 0u);
    }
}

// Checks that waiting copies are real objects in the scene, but inactive, and that a cut switches
// on the ones it uses.
TEST_F(PieceStock, ReadyCopiesWaitSwitchedOffAndTakeTheSourcesSwitch) {
    Splittable& s = Sphere("Head", {0, 0, 0});
    const size_t objects = LiveObjects();
    s.PrepareCuts(2);
    EXPECT_EQ(LiveObjects(), objects + 2);
    size_t off = 0;
    // Counts the inactive objects other than the source, which here can only be the copies.
    for (const auto& o : scene.Objects()) off += &*o != &s.GetGameObject() && !o->ActiveSelf() ? 1 : 0;
    EXPECT_EQ(off, 2u);
    const SplitResult r = s.Split(Plane({0, 0, 0}, {0, 1, 0}));
    ASSERT_FALSE(r.IsEmpty());
    EXPECT_TRUE(r.posObject->ActiveSelf());
    EXPECT_TRUE(r.negObject->ActiveSelf());
    // The cut used the two waiting copies as its pieces, so the number of objects is the same as
    // before it.
    EXPECT_EQ(LiveObjects(), objects + 2);
}

}  // namespace
}  // namespace SplittingTests
