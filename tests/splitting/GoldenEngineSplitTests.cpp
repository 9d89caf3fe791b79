// The engine path of a split gives the same bytes as the core: the pieces' display meshes and
// physics meshes of MeshSplitter match the stored digests, and an asynchronous Splittable split
// gives pieces with the same arrays as the synchronous one.
#include <cstring>

#include "SplitFixture.h"
#include "splitting/core/GoldenSplits.h"

namespace SplittingTests {
namespace {

namespace S = Orvan::Splitting;
namespace G = Orvan::Splitting::Golden;

// The source mesh as the engine holds it (the same conversion that builds the pieces' meshes).
MeshPtr ToEngineMesh(const S::MeshSnapshot& s) {
    const S::MeshData arrays(s.vertices, s.normals, s.tangents, s.uv, s.uv2, s.colors, s.boneWeights,
                             std::make_shared<const S::Array<S::Matrix4x4>>(s.bindPoses), s.subMeshes, {});
    return S::CreateMesh(arrays, "Golden");
}

G::SideView View(const Mesh& m) {
    G::SideView v;
    v.vertexCount = m.vertices.size();
    v.vertices = reinterpret_cast<const S::Vector3*>(m.vertices.data());
    v.normals = reinterpret_cast<const S::Vector3*>(m.normals.data()), v.normalCount = m.normals.size();
    v.tangents = reinterpret_cast<const S::Vector4*>(m.tangents.data()), v.tangentCount = m.tangents.size();
    v.uv = reinterpret_cast<const S::Vector2*>(m.uv.data()), v.uvCount = m.uv.size();
    v.uv2 = reinterpret_cast<const S::Vector2*>(m.uv2.data()), v.uv2Count = m.uv2.size();
    v.colors = reinterpret_cast<const S::Color*>(m.colors.data()), v.colorCount = m.colors.size();
    for (const BoneWeight& w : m.boneWeights) {
        for (int32_t b : {w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3}) v.boneBits.push_back(b);
        for (float f : {w.weight0, w.weight1, w.weight2, w.weight3}) {
            int32_t bits;
            std::memcpy(&bits, &f, 4);
            v.boneBits.push_back(bits);
        }
    }
    v.triangles = m.submeshes;
    return v;
}

bool SameArrays(const Mesh& a, const Mesh& b) {
    return a.vertices == b.vertices && a.normals == b.normals && a.tangents == b.tangents && a.uv == b.uv && a.uv2 == b.uv2 &&
           a.colors == b.colors && a.submeshes == b.submeshes && a.boneWeights.size() == b.boneWeights.size() &&
           (a.boneWeights.empty() || std::memcmp(a.boneWeights.data(), b.boneWeights.data(), a.boneWeights.size() * sizeof(BoneWeight)) == 0);
}

struct GoldenEngineSplit : SplitScene {
    /// An object at the origin showing `c`'s mesh, splittable with the case's cap rectangle.
    Splittable& Holder(const G::Case& c) {
        GameObject& go = scene.CreateGameObject("Golden");
        auto& filter = go.AddComponent<MeshFilter>();
        filter.sharedMesh = ToEngineMesh(c.mesh);
        go.AddComponent<MeshRenderer>().sharedMaterials = std::vector<MaterialPtr>(c.mesh.subMeshes.size(), bodyMaterial);
        auto& s = go.AddComponent<Splittable>();
        s.targetMeshFilter = &filter;
        s.CapMaterial = capMaterial;
        s.generateMeshColliders = false;
        s.CapUVMin = {c.capUVMin.x, c.capUVMin.y};  // what the pieces' splitters are made with
        s.CapUVMax = {c.capUVMax.x, c.capUVMax.y};
        s.Splitter()->CapUVMin = c.capUVMin;
        s.Splitter()->CapUVMax = c.capUVMax;
        return s;
    }
};

bool AtOrigin(const G::Case& c) { return c.localToWorld == S::Matrix4x4::Identity(); }

TEST_F(GoldenEngineSplit, DisplayAndPhysicsMeshesOfEveryCaseGiveTheStoredDigests) {
    const std::vector<G::Case> cases = G::Cases();
    const std::vector<G::Expected> expected = G::ExpectedResults();
    ASSERT_EQ(cases.size(), expected.size());
    int checked = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        if (!AtOrigin(cases[i])) continue;  // the engine builds its matrix from position, rotation and scale
        Splittable& s = Holder(cases[i]);
        S::MeshSplitter& splitter = *s.Splitter();
        std::optional<EngineMeshSplitData> data = splitter.SplitMesh(*s.targetMeshFilter, cases[i].plane);
        if (expected[i].posVertices == 0) {
            EXPECT_FALSE(data) << cases[i].name;
            continue;
        }
        ASSERT_TRUE(data) << cases[i].name;
        const std::vector<int32_t> posCounts = data->posMeshData.unfilteredSubmeshes(), negCounts = data->negMeshData.unfilteredSubmeshes();
        const SplitResult r = splitter.CreateSplitObjects(s.GetGameObject(), *data, capMaterial, false, 0.0f);
        ASSERT_FALSE(r.IsEmpty());
        const Mesh& posDisplay = *r.posMeshObject->GetComponent<MeshFilter>()->sharedMesh;
        const Mesh& negDisplay = *r.negMeshObject->GetComponent<MeshFilter>()->sharedMesh;
        EXPECT_EQ(G::SideDigest(View(posDisplay), posCounts), expected[i].pos) << cases[i].name << ": positive display mesh";
        EXPECT_EQ(G::SideDigest(View(negDisplay), negCounts), expected[i].neg) << cases[i].name << ": negative display mesh";
        EXPECT_EQ(G::SideDigest(View(*data->posMeshData.Mesh()), posCounts), expected[i].pos) << cases[i].name << ": positive physics mesh";
        EXPECT_EQ(G::SideDigest(View(*data->negMeshData.Mesh()), negCounts), expected[i].neg) << cases[i].name << ": negative physics mesh";
        ++checked;
    }
    EXPECT_GE(checked, 5);
}

TEST_F(GoldenEngineSplit, AnAsynchronousSplitGivesPiecesWithTheSynchronousArrays) {
    const std::vector<G::Case> cases = G::Cases();
    for (const G::Case& c : cases) {
        if (!AtOrigin(c) || c.mesh.subMeshes.size() != 1) continue;
        Splittable& s = Holder(c);
        const SplitResult sync = s.Split(c.plane);
        SplitResult async;
        bool called = false;
        s.SplitAsync(c.plane, [&](const SplitResult& r) { async = r, called = true; });
        ASSERT_TRUE(TickUntil([&] { return called; })) << c.name;
        ASSERT_EQ(sync.IsEmpty(), async.IsEmpty()) << c.name;
        if (sync.IsEmpty()) continue;
        for (auto [a, b] : {std::pair{sync.posMeshObject.Get(), async.posMeshObject.Get()}, std::pair{sync.negMeshObject.Get(), async.negMeshObject.Get()}})
            EXPECT_TRUE(SameArrays(*a->GetComponent<MeshFilter>()->sharedMesh, *b->GetComponent<MeshFilter>()->sharedMesh)) << c.name;
    }
}

}  // namespace
}  // namespace SplittingTests
