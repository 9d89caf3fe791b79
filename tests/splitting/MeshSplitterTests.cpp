// The static splitter and Splittable, synchronous paths: request errors, pieces and their parts.
#include <set>

#include "SplitFixture.h"
#include "platform/engine/TemplateCopy.h"
#include "platform/physics/MeshCollider.h"
#include "support/FieldNames.h"

namespace SplittingTests {
namespace {

namespace S = Orvan::Splitting;

// A level plane through the world's origin. It halves a sphere placed there, with the upper half
// on the positive side.
const PointPlane kThroughCentre = Plane({0, 0, 0}, {0, 1, 0});

// The texts are compared in full, so any change of wording, quotes or punctuation fails here
// before the scene tests below run into it.
TEST(RequestMessages, ReadExactlyAsWritten) {
    EXPECT_EQ(S::EngineSplitterBase::MissingMeshMessage("Head"), "MeshFilter of object \"Head\" does not have a mesh.");
    EXPECT_EQ(S::EngineSplitterBase::UnreadableMeshMessage("HeadMesh"),
              "Mesh \"HeadMesh\" is not readable. Read/Write must be enabled in the import settings to perform splitting.");
}

using SplitRequests = SplitScene;

TEST_F(SplitRequests, AFilterWithoutMeshOrWithAnUnreadableMeshRaisesItsMessage) {
    // One sphere serves all the cases; each case gives its filter another mesh, or none, before
    // the requests are made.
    Splittable& s = Sphere("Head", {0, 0, 0});
    auto& filter = *s.targetMeshFilter;
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::string message;
    };
    // The lambdas change the filter by reference. The destroyed mesh is still held by the filter's
    // pointer, so a null check alone would not catch it; it has to be reported just like a missing
    // one. The first two messages name the object, the last one names the mesh.
    const std::vector<Case> cases = {
        {"no mesh", [&] { filter.sharedMesh = nullptr; }, "MeshFilter of object \"Head\" does not have a mesh."},
        {"destroyed mesh", [&] { filter.sharedMesh = CreateSphereMesh(); Destroy(*filter.sharedMesh); },
         "MeshFilter of object \"Head\" does not have a mesh."},
        {"unreadable", [&] { filter.sharedMesh = CreateSphereMesh(); filter.sharedMesh->SetName("Skull"); filter.sharedMesh->isReadable = false; },
         "Mesh \"Skull\" is not readable. Read/Write must be enabled in the import settings to perform splitting."},
    };
    for (const Case& c : cases) {
        c.prepare();
        // Both entry points must refuse in the same way. For the asynchronous one this means that
        // the error leaves the call itself and the callback stays silent.
        for (int async = 0; async < 2; ++async) {
            try {
                if (async) {
                    s.SplitAsync(kThroughCentre, [](const SplitResult&) { ADD_FAILURE() << "no callback for a refused request"; });
                } else {
                    s.Split(kThroughCentre);
                }
                ADD_FAILURE() << c.name << ": no error raised";
            } catch (const S::SplitRequestError& e) {
                EXPECT_EQ(std::string(e.what()), c.message) << c.name;
            }
            // The set is static and so shared between splitters. A refused request that left its
            // mesh in it would make that mesh look busy long after the error.
            EXPECT_EQ(MeshSplitterBase::meshesBeingSplit.Size(), 0u) << c.name;
        }
    }
    // One frame is run so that work started by mistake would get the chance to create pieces; only
    // the sphere may be there afterwards.
    runtime.Tick();
    EXPECT_EQ(LiveObjects(), 1u);
}

using MeshSplitterSync = SplitScene;

// Tests the splitter without a Splittable acting on the result: only data comes back, and no piece
// is built.
TEST_F(MeshSplitterSync, ASphereCutThroughItsCentreGivesTwoClosedHalvesWithTheCapLast) {
    Splittable& s = Sphere("Head", {0, 2, 0});
    S::MeshSplitter splitter;
    // The plane is given in world space. The sphere's centre is at height 2, so the cut lies at
    // height 0 in the mesh's own space, which is where the bounds below are measured.
    std::optional<EngineMeshSplitData> data = splitter.SplitMesh(*s.targetMeshFilter, Plane({0, 2, 0}, {0, 1, 0}));
    ASSERT_TRUE(data);
    for (S::EngineMeshData* side : {&data->posMeshData, &data->negMeshData}) {
        // One source submesh plus the cap, both with triangles.
        ASSERT_EQ(side->unfilteredSubmeshes().size(), 2u);
        EXPECT_GT(side->unfilteredSubmeshes()[0], 0);
        EXPECT_GT(side->unfilteredSubmeshes()[1], 0);
        const MeshPtr mesh = side->Mesh();
        EXPECT_EQ(mesh->SubMeshCount(), 2u);
        // The sphere has a diameter of 1. A half keeps the full width of 1 and gets half the
        // height, 0.5.
        EXPECT_NEAR(mesh->bounds.Size().x, 1.0f, 1e-3f);
        EXPECT_NEAR(mesh->bounds.Size().y, 0.5f, 1e-3f);
    }
    EXPECT_NEAR(data->posMeshData.Mesh()->bounds.Min().y, 0.0f, 1e-4f);  // mesh space: above the cut
    EXPECT_NEAR(data->negMeshData.Mesh()->bounds.Max().y, 0.0f, 1e-4f);
    // A plane beside the sphere cuts nothing.
    EXPECT_FALSE(splitter.SplitMesh(*s.targetMeshFilter, Plane({0, 5, 0}, {0, 1, 0})));
}

// Follows one complete split: where the pieces are placed, what each copy carries, what is swapped
// on it and what the source must keep.
TEST_F(MeshSplitterSync, SplittableSplitBuildsTwoPhysicalPiecesBesideAnUnchangedSource) {
    GameObject& parent = scene.CreateGameObject("Holder");
    Splittable& s = Sphere("Head", {0, 0, 0}, 6.0f);
    // The parent stands unmoved at the origin, so the local position set next is also the world
    // position that the plane goes through.
    s.GetTransform().SetParent(&parent.GetTransform());
    s.GetTransform().SetLocalPosition({1, 2, 3});
    const MeshPtr sourceMesh = s.targetMeshFilter->sharedMesh;

    const SplitResult r = s.Split(Plane({1, 2, 3}, {0, 1, 0}));
    ASSERT_FALSE(r.IsEmpty());
    GameObject* pieces[] = {r.posObject.Get(), r.negObject.Get()};
    GameObject* meshObjects[] = {r.posMeshObject.Get(), r.negMeshObject.Get()};
    float massSum = 0;
    for (int i = 0; i < 2; ++i) {
        GameObject& piece = *pieces[i];
        // Neither piece is the source turned into a piece; both are objects of their own.
        EXPECT_NE(&piece, &s.GetGameObject());
        EXPECT_EQ(piece.GetTransform().Parent(), &parent.GetTransform());
        EXPECT_EQ(piece.GetTransform().LocalPosition(), Vector3(1, 2, 3));
        // For a Splittable the piece and the object that shows its mesh are the same one, so the
        // result names it twice.
        EXPECT_EQ(meshObjects[i], &piece);
        auto* filter = piece.GetComponent<MeshFilter>();
        ASSERT_TRUE(filter && filter->sharedMesh);
        EXPECT_NE(filter->sharedMesh, sourceMesh);
        EXPECT_EQ(filter->sharedMesh->Name(), "HeadMesh");
        EXPECT_GT(filter->sharedMesh->TriangleCount(), 0u);
        EXPECT_EQ(piece.GetComponent<MeshRenderer>()->sharedMaterials, (std::vector<MaterialPtr>{bodyMaterial, capMaterial}));
        // Destruction is only requested at this point. The copied sphere collider can still be
        // found on the piece until a frame has ended, which is why its absence is checked only
        // after the ticks below.
        EXPECT_TRUE(piece.GetComponent<SphereCollider>()->IsDestroyRequested());
        auto* collider = piece.GetComponent<MeshCollider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_TRUE(collider->Convex());
        EXPECT_NE(collider->SharedMesh(), filter->sharedMesh);  // the physics mesh is a mesh of its own
        auto* copy = piece.GetComponent<Splittable>();
        // A piece shows a mesh made for it, so it is marked to destroy that mesh when it is cut
        // again. The source's flag stays off, as checked further down.
        EXPECT_TRUE(copy->DestroyOriginalMeshWhenSplit);
        EXPECT_EQ(copy->targetMeshFilter.Get(), filter);
        massSum += piece.GetComponent<Rigidbody>()->Mass();
    }
    // Each half fills half of the source's bounding box, so each gets about 3 of the mass of 6.
    EXPECT_NEAR(massSum, 6.0f, 1e-3f);
    EXPECT_GT(r.posObject->GetComponent<MeshFilter>()->sharedMesh->bounds.Min().y, -1e-4f);

    // The source keeps its mesh, collider and flag; its mesh is not destroyed.
    EXPECT_EQ(s.targetMeshFilter->sharedMesh, sourceMesh);
    EXPECT_FALSE(sourceMesh->IsDestroyRequested());
    EXPECT_FALSE(s.GetGameObject().GetComponent<SphereCollider>()->IsDestroyRequested());
    EXPECT_FALSE(s.DestroyOriginalMeshWhenSplit);

    for (int i = 0; i < 3; ++i) runtime.Tick();  // at least one fixed step places the new colliders
    // The four are the holder, the source and the two pieces.
    EXPECT_EQ(LiveObjects(), 4u);
    for (GameObject* piece : pieces) {
        EXPECT_EQ(piece->GetComponent<SphereCollider>(), nullptr);
        EXPECT_NE(piece->GetComponent<MeshCollider>()->BakedHull(), nullptr);
    }
}

// Shows the flag that pieces are given at work: the second cut gets rid of the piece's own mesh
// but must leave the mesh of the first source alone.
TEST_F(MeshSplitterSync, APieceSplitAgainDestroysItsGeneratedMesh) {
    Splittable& s = Sphere("Head", {0, 0, 0});
    const SplitResult first = s.Split(kThroughCentre);
    ASSERT_FALSE(first.IsEmpty());
    auto* piece = first.posObject->GetComponent<Splittable>();
    const MeshPtr pieceMesh = piece->targetMeshFilter->sharedMesh;
    // The upper half is cut by an upright plane slightly off its centre, so the new cut crosses
    // the first cap as well.
    const SplitResult second = piece->Split(Plane({0.1f, 0, 0}, {1, 0, 0}));
    ASSERT_FALSE(second.IsEmpty());
    EXPECT_TRUE(pieceMesh->IsDestroyRequested());
    EXPECT_FALSE(s.targetMeshFilter->sharedMesh->IsDestroyRequested());
    // A quarter: a cap of its own for the second cut, after the first cut's cap.
    EXPECT_EQ(second.posObject->GetComponent<MeshRenderer>()->sharedMaterials,
              (std::vector<MaterialPtr>{bodyMaterial, capMaterial, capMaterial}));
}

// Covers two quiet outcomes: a plane that misses leaves the scene as it was, and a split with
// colliders switched off gives pieces that have none.
TEST_F(MeshSplitterSync, AMissedPlaneMakesNothingAndNoCollidersWhenTheyAreOff) {
    Splittable& s = Sphere("Head", {0, 0, 0});
    EXPECT_TRUE(s.Split(Plane({0, 3, 0}, {0, 1, 0})).IsEmpty());
    runtime.Tick();
    EXPECT_EQ(LiveObjects(), 1u);

    s.generateMeshColliders = false;
    const SplitResult r = s.Split(kThroughCentre);
    ASSERT_FALSE(r.IsEmpty());
    // The sphere colliders copied from the source are destroyed at the end of the frame, so the
    // pieces are free of colliders only after this tick.
    runtime.Tick();
    for (GameObject* piece : {r.posMeshObject.Get(), r.negMeshObject.Get()}) {
        std::vector<Collider*> colliders;
        piece->GetComponents(colliders);
        EXPECT_TRUE(colliders.empty());
    }
}

// Splits its object's Splittable in its first Update, as gameplay does inside a frame.
class CutOnUpdate final : public Behaviour {
    ENGINE_COMPONENT(CutOnUpdate)
public:
    // Kept as a member so that the test can look at the pieces once the frame that made them is
    // over.
    SplitResult result;
    bool done = false;

protected:
    void Update() override {
        // The test runs two frames. Without this guard the second would cut the source again and
        // replace the result under test.
        if (done) return;
        done = true;
        result = GetGameObject().GetComponent<Splittable>()->Split(kThroughCentre);
        // Fixed by hand: only a reset brings the centre back to the colliders' centre.
        if (result.posObject) result.posObject->GetComponent<Rigidbody>()->SetCenterOfMass({0, -5, 0});
    }
};

// Checks when the reset happens. The value set by hand must outlive the frame of the split and be
// gone after the next one, when the copied sphere colliders no longer count.
TEST_F(MeshSplitterSync, CentreOfMassIsRecomputedInTheNextFrameFromThePieceColliders) {
    Splittable& s = Sphere("Head", {0, 0, 0});
    auto& cutter = s.GetGameObject().AddComponent<CutOnUpdate>();
    runtime.Tick();  // the split, inside the frame; the copied sphere colliders go at its end
    ASSERT_TRUE(cutter.done);
    ASSERT_FALSE(cutter.result.IsEmpty());
    Rigidbody* body = cutter.result.posObject->GetComponent<Rigidbody>();
    // The centre set by hand is still in place, so the reset did not run in the frame of the
    // split.
    EXPECT_FLOAT_EQ(body->CenterOfMass().y, -5.0f);
    runtime.Tick();
    // A solid half ball of radius 0.5 has its centre 3/8 r = 0.1875 above the cut.
    EXPECT_NEAR(body->CenterOfMass().y, 0.1875f, 0.02f);
    // The tolerance allows for the hull being that of a faceted sphere and not of an ideal ball.
    EXPECT_NEAR(cutter.result.negObject->GetComponent<Rigidbody>()->CenterOfMass().y, -0.1875f, 0.02f);
}

TEST_F(MeshSplitterSync, DestroyOriginalMeshWhenSplitDestroysTheSourceMeshStillShown) {
    Splittable& s = Sphere("Head", {0, 0, 0});
    s.DestroyOriginalMeshWhenSplit = true;
    const MeshPtr sourceMesh = s.targetMeshFilter->sharedMesh;
    ASSERT_FALSE(s.Split(kThroughCentre).IsEmpty());
    EXPECT_TRUE(sourceMesh->IsDestroyRequested());
    // Splitting does not clear the filter: it still refers to the mesh, whose destruction has been
    // requested.
    EXPECT_EQ(s.targetMeshFilter->sharedMesh, sourceMesh);
}

using Engine::Testing::FieldNames;

// Creates each component by its type name and collects the field names it describes. These names
// and their order are the expected result, so renaming or moving a field fails here.
TEST(SplittingComponents, RegisteredWithTheirFields) {
    ComponentRegistry registry;
    Orvan::Splitting::RegisterSplittingComponents(registry);
    const std::vector<std::string> base = {"CapMaterial", "CapUVMin", "CapUVMax", "SplitForce", "DestroyOriginalMeshWhenSplit"};
    struct Case {
        const char* type;
        std::vector<std::string> own;
    };
    for (const Case& c : {Case{"Splittable", {"targetMeshFilter", "generateMeshColliders"}},
                          Case{"SplittableSkinned", {"targetSkinnedMeshRenderer", "RagdollBones"}}}) {
        std::unique_ptr<Component> component = registry.Create(c.type);
        ASSERT_NE(component, nullptr) << c.type;
        EXPECT_STREQ(component->TypeName(), c.type);
        FieldNames names;
        component->DescribeFields(names);
        std::vector<std::string> expected = base;
        // The fields shared by both components come first and each type's own follow, since the
        // lists are compared in order.
        expected.insert(expected.end(), c.own.begin(), c.own.end());
        EXPECT_EQ(names.names, expected) << c.type;
    }
}

TEST_F(MeshSplitterSync, CopiesKeepTheEditorSettings) {
    Splittable& s = Sphere("Head", {0, 0, 0});
    s.SplitForce = 2.5f;
    s.CapUVMin = {0.5f, 0.25f};
    s.generateMeshColliders = false;
    Splittable* copy = Instantiate(s);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->CapMaterial, capMaterial);
    EXPECT_FLOAT_EQ(copy->SplitForce, 2.5f);
    EXPECT_EQ(copy->CapUVMin, Vector2(0.5f, 0.25f));
    EXPECT_FALSE(copy->generateMeshColliders);
    // The copy's reference has to lead to the filter on the copy. If it still led to the source's
    // filter, cutting the copy would cut the source's mesh.
    EXPECT_EQ(copy->targetMeshFilter.Get(), copy->GetGameObject().GetComponent<MeshFilter>());
    // The cap rectangle must also reach the splitter that the copy makes for itself, not just the
    // component's fields.
    EXPECT_EQ(copy->Splitter()->CapUVMin, (S::Vector2{0.5f, 0.25f}));
}

}  // namespace
}  // namespace SplittingTests
