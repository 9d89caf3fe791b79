// The engine path of a split gives the same bytes as the core: the pieces' display meshes and
// physics meshes of MeshSplitter match the stored digests, also when the pieces are ready copies
// made beforehand (the split's meshes hand their arrays over to the copies' own), and an
// asynchronous Splittable split gives pieces with the same arrays as the synchronous one; the
// bounds a split computes are the mesh's own.
#include <array>
#include <cstring>
#include <limits>
#include <optional>

#include "SplitFixture.h"
#include "platform/physics/MeshCollider.h"
#include "splitting/core/GoldenSplits.h"

namespace SplittingTests {
namespace {

namespace S = Orvan::Splitting;
namespace G = Orvan::Splitting::Golden;

// The source mesh as the engine holds it (the same conversion that builds the pieces' meshes).
MeshPtr ToEngineMesh(const S::MeshSnapshot& s) {
    // MeshData takes the bind poses through a shared pointer to a constant array, so the
    // snapshot's poses are copied into an array of their own here.
    const S::MeshData arrays(s.vertices, s.normals, s.tangents, s.uv, s.uv2, s.colors, s.boneWeights,
                             std::make_shared<const S::Array<S::Matrix4x4>>(s.bindPoses), s.subMeshes, {});
    return S::CreateMesh(arrays, "Golden");
}

// Presents an engine mesh in the form SideDigest reads. The pointers lead straight into the mesh's
// arrays, so the view is good only while the mesh lives and its arrays are not resized. The casts
// rely on the engine's and the core's vector and colour types having the same memory layout.
G::SideView View(const Mesh& m) {
    G::SideView v;
    v.vertexCount = m.vertices.size();
    v.vertices = reinterpret_cast<const S::Vector3*>(m.vertices.data());
    // Each optional channel carries its own count, so a channel the mesh lacks shows up as zero
    // elements rather than being taken for one value per vertex.
    v.normals = reinterpret_cast<const S::Vector3*>(m.normals.data()), v.normalCount = m.normals.size();
    v.tangents = reinterpret_cast<const S::Vector4*>(m.tangents.data()), v.tangentCount = m.tangents.size();
    v.uv = reinterpret_cast<const S::Vector2*>(m.uv.data()), v.uvCount = m.uv.size();
    v.uv2 = reinterpret_cast<const S::Vector2*>(m.uv2.data()), v.uv2Count = m.uv2.size();
    v.colors = reinterpret_cast<const S::Color*>(m.colors.data()), v.colorCount = m.colors.size();
    // Bone weights are flattened to eight integers per vertex: the four bone indices first, then
    // the four weights. Two weighted vertices thus give sixteen entries, and changing this order
    // would change the digest.
    for (const BoneWeight& w : m.boneWeights) {
        for (int32_t b : {w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3}) v.boneBits.push_back(b);
        for (float f : {w.weight0, w.weight1, w.weight2, w.weight3}) {
            // The weight's raw bits are taken, not its rounded value, so that a difference in the
            // last bit of a float still changes the digest.
            int32_t bits;
            std::memcpy(&bits, &f, 4);
            v.boneBits.push_back(bits);
        }
    }
    v.triangles = m.submeshes;
    return v;
}

// Compares the channels by value and the bone weights by their bytes. Bind poses, bounds and names
// are not looked at, so a test that cares for them must check them itself.
bool SameArrays(const Mesh& a, const Mesh& b) {
    // The order matters at the end: the bone weight counts are found equal before memcmp reads
    // that many bytes from both arrays, and an empty array, whose data pointer may be null, is
    // never handed to memcmp.
    return a.vertices == b.vertices && a.normals == b.normals && a.tangents == b.tangents && a.uv == b.uv && a.uv2 == b.uv2 &&
           a.colors == b.colors && a.submeshes == b.submeshes && a.boneWeights.size() == b.boneWeights.size() &&
           (a.boneWeights.empty() || std::memcmp(a.boneWeights.data(), b.boneWeights.data(), a.boneWeights.size() * sizeof(BoneWeight)) == 0);
}

// Fixture that turns a stored case into an object in the scene, so that the case runs through
// Splittable and its splitter instead of through the core alone.
struct GoldenEngineSplit : SplitScene {
    /// An object at the origin showing `c`'s mesh, splittable with the case's cap rectangle.
    Splittable& Holder(const G::Case& c) {
        // The object's transform is left as it was created. The tests therefore use cases whose
        // matrix is the identity, or reset the case's matrix first.
        GameObject& go = scene.CreateGameObject("Golden");
        auto& filter = go.AddComponent<MeshFilter>();
        filter.sharedMesh = ToEngineMesh(c.mesh);
        // One material for each source submesh, so the material list lines up with the submeshes
        // when the cap's material is added behind them.
        go.AddComponent<MeshRenderer>().sharedMaterials = std::vector<MaterialPtr>(c.mesh.subMeshes.size(), bodyMaterial);
        auto& s = go.AddComponent<Splittable>();
        s.targetMeshFilter = &filter;
        s.CapMaterial = capMaterial;
        // Colliders are off by default here, because most tests only read meshes; the ready copies
        // test turns them on again for its own holder.
        s.generateMeshColliders = false;
        s.CapUVMin = {c.capUVMin.x, c.capUVMin.y};  // what the pieces' splitters are made with
        s.CapUVMax = {c.capUVMax.x, c.capUVMax.y};
        // The fields above do not stand in for this: the source's own splitter gets the rectangle
        // directly, since the cap's texture coordinates go into the digests through the view.
        s.Splitter()->CapUVMin = c.capUVMin;
        s.Splitter()->CapUVMax = c.capUVMax;
        return s;
    }
};

// The comparison is exact. Holder leaves its object unmoved, so a case with another matrix would
// be cut in a different place from the one its digest belongs to.
bool AtOrigin(const G::Case& c) { return c.localToWorld == S::Matrix4x4::Identity(); }

TEST_F(GoldenEngineSplit, DisplayAndPhysicsMeshesOfEveryCaseGiveTheStoredDigests) {
    const std::vector<G::Case> cases = G::Cases();
    const std::vector<G::Expected> expected = G::ExpectedResults();
    // Cases and results are paired by index alone, so a differing count has to stop the test
    // before the loop reads past the shorter list.
    ASSERT_EQ(cases.size(), expected.size());
    int checked = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        if (!AtOrigin(cases[i])) continue;  // the engine builds its matrix from position, rotation and scale
        Splittable& s = Holder(cases[i]);
        S::MeshSplitter& splitter = *s.Splitter();
        std::optional<EngineMeshSplitData> data = splitter.SplitMesh(*s.targetMeshFilter, cases[i].plane);
        // A stored vertex count of zero marks a case whose plane cuts nothing. The splitter must
        // then return no data at all, and the case does not count towards the checked ones.
        if (expected[i].posVertices == 0) {
            EXPECT_FALSE(data) << cases[i].name;
            continue;
        }
        ASSERT_TRUE(data) << cases[i].name;
        // The counts are copied out before CreateSplitObjects is given the data, and the same two
        // lists then serve the display and the physics digests.
        const std::vector<int32_t> posCounts = data->posMeshData.unfilteredSubmeshes(), negCounts = data->negMeshData.unfilteredSubmeshes();
        const SplitResult r = splitter.CreateSplitObjects(s.GetGameObject(), *data, capMaterial, false, 0.0f);
        ASSERT_FALSE(r.IsEmpty());
        const Mesh& posDisplay = *r.posMeshObject->GetComponent<MeshFilter>()->sharedMesh;
        const Mesh& negDisplay = *r.negMeshObject->GetComponent<MeshFilter>()->sharedMesh;
        EXPECT_EQ(G::SideDigest(View(posDisplay), posCounts), expected[i].pos) << cases[i].name << ": positive display mesh";
        EXPECT_EQ(G::SideDigest(View(negDisplay), negCounts), expected[i].neg) << cases[i].name << ": negative display mesh";
        // The physics mesh is asked for after the objects were built and is held to the same
        // digest as the display mesh: both must carry the full arrays of their side.
        EXPECT_EQ(G::SideDigest(View(*data->posMeshData.Mesh()), posCounts), expected[i].pos) << cases[i].name << ": positive physics mesh";
        EXPECT_EQ(G::SideDigest(View(*data->negMeshData.Mesh()), negCounts), expected[i].neg) << cases[i].name << ": negative physics mesh";
        ++checked;
    }
    // Without a lower limit the test would also pass if the conditions above skipped each case.
    EXPECT_GE(checked, 5);
}

// A side's count list as the core gives it for case `c` (the pieces do not carry it).
std::optional<std::pair<std::vector<int32_t>, std::vector<int32_t>>> CoreCounts(const G::Case& c) {
    // The core runs straight on the snapshot, with no engine mesh in between, which keeps the
    // counts independent of the engine path under test.
    S::MeshSplitterBase core;
    core.AllocateMemory(c.mesh, c.localToWorld, c.rotation, c.plane);
    std::optional<S::MeshSplitData> data = core.ComputeSplitOrThrow();
    if (!data) return std::nullopt;
    // The lists are copied into the pair, positive side first, because the split data ends with
    // this function.
    return std::pair{data->posMeshData.unfilteredSubmeshes, data->negMeshData.unfilteredSubmeshes};
}

TEST_F(GoldenEngineSplit, ReadyPiecesCutTwiceHoldTheStoredArraysInTheirDisplayAndColliderMeshes) {
    const std::vector<G::Case> cases = G::Cases();
    const std::vector<G::Expected> expected = G::ExpectedResults();
    int checked = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        // Cases that cut nothing are left out as well, since they give no pieces whose meshes
        // could be compared.
        if (!AtOrigin(cases[i]) || expected[i].posVertices == 0) continue;
        const auto counts = CoreCounts(cases[i]);
        ASSERT_TRUE(counts) << cases[i].name;
        Splittable& s = Holder(cases[i]);
        s.generateMeshColliders = true;  // the collider holds the side's physics mesh
        // Two cuts of two pieces each use four copies, which is why none may be left after the
        // loop below.
        s.PrepareCuts(4);
        // The second cut runs on the memory the first one's meshes took back from the copies, and
        // writes its two sides at once, one on a thread of its own.
        for (int cut = 0; cut < 2; ++cut) {
            // The value is a size threshold. The first cut gets 1 << 30, or 1,073,741,824, far
            // above these meshes, so its sides are written one after the other; the second gets 0,
            // which any size reaches.
            s.Splitter()->ParallelSidesFrom = cut == 0 ? 1 << 30 : 0;
            // Both rounds cut the same source with the same plane. A split leaves the source's
            // mesh as it was, so the second round has to reproduce the first one's digests.
            const SplitResult r = s.Split(cases[i].plane);
            ASSERT_FALSE(r.IsEmpty()) << cases[i].name;
            // The tuples hold plain pointers to the count lists, which live in the optional above
            // for the whole round.
            for (auto [piece, want, sideCounts] : {std::tuple{r.posMeshObject.Get(), expected[i].pos, &counts->first},
                                                   std::tuple{r.negMeshObject.Get(), expected[i].neg, &counts->second}}) {
                const MeshPtr& display = piece->GetComponent<MeshFilter>()->sharedMesh;
                const MeshPtr& physics = piece->GetComponent<MeshCollider>()->SharedMesh();
                ASSERT_TRUE(display && physics) << cases[i].name;
                // Equal digests could also come from one mesh used twice, so the two are checked
                // to be separate objects.
                EXPECT_NE(display, physics) << cases[i].name;
                EXPECT_EQ(G::SideDigest(View(*display), *sideCounts), want) << cases[i].name << ", cut " << cut << ": display mesh";
                EXPECT_EQ(G::SideDigest(View(*physics), *sideCounts), want) << cases[i].name << ", cut " << cut << ": collider mesh";
            }
        }
        EXPECT_EQ(s.ReadyCopies(), 0u) << cases[i].name << ": both cuts took ready copies";
        ++checked;
    }
    EXPECT_GE(checked, 5);
}

TEST_F(GoldenEngineSplit, EveryChannelWrittenIntoMeshesIsWhatTheCoreGives) {
    // The moved case's mesh (bone weights, bind poses, colours, both texture channels) at the
    // origin, where the engine's holder stands: its sides as meshes against the core's arrays.
    const std::vector<G::Case> cases = G::Cases();
    // The case is picked by its position in the list; the assertion below notices if another case
    // without bone weights ever takes that place.
    G::Case c = cases[6];
    ASSERT_FALSE(c.mesh.boneWeights.empty());
    // Matrix and rotation are reset together because the core is given both, and a leftover
    // rotation would disagree with the unturned object that Holder creates.
    c.localToWorld = S::Matrix4x4::Identity();
    c.rotation = S::Quaternion::Identity();
    // The second vector is not of unit length: 0.36 + 0.09 + 0.04 = 0.49, so its length is 0.7.
    // The core and the engine's splitter are given this same plane.
    c.plane = S::PointPlane({0.1f, 0.2f, 0.0f}, S::Vector3{0.6f, 0.3f, -0.2f});
    S::MeshSplitterBase core;
    core.AllocateMemory(c.mesh, c.localToWorld, c.rotation, c.plane);
    std::optional<S::MeshSplitData> want = core.ComputeSplitOrThrow();
    ASSERT_TRUE(want);
    Splittable& s = Holder(c);
    std::optional<EngineMeshSplitData> got = s.Splitter()->SplitMesh(*s.targetMeshFilter, c.plane);
    ASSERT_TRUE(got);
    // Each pair sets the engine's side against the core's side of the same name; a mix-up of
    // positive and negative would show as unequal arrays.
    for (auto [side, arrays] : {std::pair{&got->posMeshData, &want->posMeshData}, std::pair{&got->negMeshData, &want->negMeshData}}) {
        // The core's arrays go through the same conversion that made the source mesh, so both
        // sides of the comparison are engine meshes.
        const MeshPtr expected = S::CreateMesh(*arrays, "side");
        EXPECT_EQ(side->unfilteredSubmeshes(), arrays->unfilteredSubmeshes);
        // A side can give its mesh in two ways, as a mesh made under a given name and as its own
        // physics mesh, and both have to hold the same arrays.
        EXPECT_TRUE(SameArrays(*side->CreateMesh("side"), *expected));
        EXPECT_TRUE(SameArrays(*side->Mesh(), *expected));
        // SameArrays passes over the bind poses, so at least their number is compared here with
        // that of the source.
        EXPECT_EQ(side->Mesh()->bindposes.size(), c.mesh.bindPoses.size());
    }
}

TEST_F(GoldenEngineSplit, ABadIndexInTheShownMeshIsRefusedAndTheNextSplitIsWhole) {
    const std::vector<G::Case> cases = G::Cases();
    const G::Case& c = cases[0];
    Splittable& s = Holder(c);
    Mesh& mesh = *s.targetMeshFilter->sharedMesh;
    // The sound index is kept so that the very same mesh can be made whole again for the second
    // split.
    const uint32_t good = mesh.submeshes[0][7];
    // The last valid index is the vertex count less one, so the count plus five lies clearly
    // outside.
    mesh.submeshes[0][7] = static_cast<uint32_t>(mesh.vertices.size()) + 5;
    try {
        s.Splitter()->SplitMesh(*s.targetMeshFilter, c.plane);
        // Reached only when no error was thrown. ADD_FAILURE records the failure and lets the test
        // run on.
        ADD_FAILURE() << "an index outside the vertices was read";
    } catch (const S::SplitRequestError& e) {
        EXPECT_NE(std::string(e.what()).find("outside the"), std::string::npos) << e.what();
    }
    // The second split uses the same splitter as the refused one, so anything the refused request
    // left behind in its working memory would show in the digests.
    mesh.submeshes[0][7] = good;
    const std::optional<EngineMeshSplitData> data = s.Splitter()->SplitMesh(*s.targetMeshFilter, c.plane);
    ASSERT_TRUE(data);
    const auto counts = CoreCounts(c);
    ASSERT_TRUE(counts);
    EngineMeshSplitData pieces = *data;
    // The positive side is read through CreateMesh and the negative one through Mesh, which covers
    // both ways after a refusal. The created mesh is a temporary that lives to the end of this
    // statement, long enough for the view's pointers.
    EXPECT_EQ(G::SideDigest(View(*pieces.posMeshData.CreateMesh("p")), counts->first), G::ExpectedResults()[0].pos);
    EXPECT_EQ(G::SideDigest(View(*pieces.negMeshData.Mesh()), counts->second), G::ExpectedResults()[0].neg);
}

TEST_F(GoldenEngineSplit, AnAsynchronousSplitGivesPiecesWithTheSynchronousArrays) {
    const std::vector<G::Case> cases = G::Cases();
    for (const G::Case& c : cases) {
        // The comparison is limited to unmoved cases with a single source submesh.
        if (!AtOrigin(c) || c.mesh.subMeshes.size() != 1) continue;
        Splittable& s = Holder(c);
        // The synchronous split goes first and leaves the source's mesh in place, so the
        // asynchronous one starts from the same input.
        const SplitResult sync = s.Split(c.plane);
        SplitResult async;
        bool called = false;
        // The callback writes to locals by reference, so the test must not leave this round before
        // it has run. The separate flag is needed because an empty result is a valid answer and
        // could not be told from one that has not come yet.
        s.SplitAsync(c.plane, [&](const SplitResult& r) { async = r, called = true; });
        ASSERT_TRUE(TickUntil([&] { return called; })) << c.name;
        // A plane that misses must give an empty result on both paths; after that there are no
        // pieces to compare.
        ASSERT_EQ(sync.IsEmpty(), async.IsEmpty()) << c.name;
        if (sync.IsEmpty()) continue;
        for (auto [a, b] : {std::pair{sync.posMeshObject.Get(), async.posMeshObject.Get()}, std::pair{sync.negMeshObject.Get(), async.negMeshObject.Get()}})
            EXPECT_TRUE(SameArrays(*a->GetComponent<MeshFilter>()->sharedMesh, *b->GetComponent<MeshFilter>()->sharedMesh)) << c.name;
    }
}

// Holds the splitting code's own bounds computation to the engine mesh's. Split meshes get their
// bounds from the former, and both must agree down to the sign of a zero.
TEST(SplitMeshBounds, AreWhatTheMeshComputesBitForBit) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float big = 1e30f;
    struct Case {
        const char* name;
        std::vector<Vector3> vertices;
    };
    // The lists are sized around groups of four vertices: three do not fill one, seven leave three
    // over and five leave one. The zero and NaN cases exist because +0 and -0 compare equal and
    // NaN compares false with everything, so the result can depend on the order in which vertices
    // are taken.
    const std::vector<Case> cases = {
        {"one vertex", {{1, -2, 3}}},
        {"fewer than the lanes", {{1, 2, 3}, {-1, 5, 0.5f}, {4, -7, 2}}},
        {"not a multiple of the lanes", {{1, 2, 3}, {-1, 5, 0.5f}, {4, -7, 2}, {0.25f, 9, -3}, {8, 1, 1}, {-6, 0.5f, 2}, {2, 2, 2}}},
        // A zero met first in a later lane, the other zero later in the first lane.
        {"minima +0 then -0", {{1, 1, 1}, {+0.0f, 1, 1}, {2, 1, 1}, {3, 1, 1}, {-0.0f, 1, 1}}},
        {"minima -0 then +0", {{1, 1, 1}, {1, -0.0f, 1}, {2, 2, 1}, {3, 3, 1}, {1, +0.0f, 1}}},
        {"maxima +0 then -0", {{-1, -1, -1}, {-1, -1, +0.0f}, {-2, -2, -2}, {-3, -3, -3}, {-1, -1, -0.0f}}},
        {"maxima -0 then +0", {{-1, -1, -1}, {-0.0f, -1, -1}, {-2, -2, -2}, {-3, -3, -3}, {+0.0f, -1, -1}}},
        {"a zero first", {{-0.0f, 0, 1}, {1, 1, 1}, {2, 1, 1}, {+0.0f, -0.0f, 1}, {3, 1, 1}}},
        {"NaN first", {{nan, 1, 2}, {-3, 4, 5}, {6, -7, 8}, {1, 1, 1}, {2, 2, 2}}},
        {"NaN later, in every lane", {{1, 2, 3}, {nan, 4, 5}, {6, nan, 8}, {-1, 1, nan}, {2, -2, 2}, {nan, nan, nan}, {-9, 9, -9}}},
        {"extremes in the last lane", {{0.5f, 0.5f, 0.5f}, {1, 1, 1}, {2, 2, 2}, {-big, big, -big}, {1, 1, 1}}},
        {"extremes past the last four", {{0.5f, 0.5f, 0.5f}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {-1, -1, 1}, {1, 1, big}}},
        {"a flat axis of both zeros", {{-0.0f, 1, 1}, {+0.0f, 2, 1}, {-0.0f, 3, 1}, {+0.0f, 4, 1}, {+0.0f, 5, 1}}},
    };
    // Compares the bits rather than the floats. A float comparison would take -0 for +0 and would
    // call two identical NaN results different.
    const auto bits = [](const Bounds& b) {
        std::array<uint32_t, 6> out;
        std::memcpy(out.data(), &b.center, 12);
        // Twelve bytes are the three floats of one vector: the centre fills words 0 to 2 and the
        // extents words 3 to 5.
        std::memcpy(out.data() + 3, &b.extents, 12);
        return out;
    };
    for (const Case& c : cases) {
        Mesh want, got;
        want.vertices = got.vertices = c.vertices;
        want.RecalculateBounds();
        S::RecalculateBounds(got);
        EXPECT_EQ(bits(got.bounds), bits(want.bounds)) << c.name;
    }
}

}  // namespace
}  // namespace SplittingTests
