// Engine meshes from the splitter's arrays and back.
#include <gtest/gtest.h>

#include "platform/engine/SceneManager.h"
#include "splitting/EngineMeshData.h"

namespace SplittingTests {
namespace {

namespace S = Orvan::Splitting;

// A side with `vertexCount` vertices on a line and one triangle per three of them.
S::MeshData LineOfVertices(size_t vertexCount) {
    S::MeshData d;
    d.vertices.resize(vertexCount);
    for (size_t i = 0; i < vertexCount; ++i) d.vertices[i] = {static_cast<float>(i), static_cast<float>(i % 7), 0};
    d.trianglesSubmeshes.emplace_back();
    // Vertices left over after the last full three get no triangle: 65536 vertices give 21845
    // triangles, and the last vertex stays unused.
    for (size_t i = 0; i + 2 < vertexCount; i += 3)
        for (size_t k = 0; k < 3; ++k) d.trianglesSubmeshes[0].push_back(static_cast<int32_t>(i + k));
    // Holds the number of indices in each submesh, not the number of triangles.
    d.unfilteredSubmeshes = {static_cast<int32_t>(d.trianglesSubmeshes[0].size())};
    return d;
}

TEST(CreateMesh, SwitchesToThirtyTwoBitIndicesAboveSixtyFiveThousandFiveHundredThirtyFiveVertices) {
    struct Case {
        size_t vertices;
        Engine::IndexFormat format;
    };
    // The two middle cases sit on either side of the limit. The choice goes by vertex count: 65536
    // vertices already switch, although their highest position, 65535, would still fit in 16 bits.
    for (const Case c : {Case{3, Engine::IndexFormat::UInt16}, Case{65535, Engine::IndexFormat::UInt16},
                         Case{65536, Engine::IndexFormat::UInt32}, Case{70000, Engine::IndexFormat::UInt32}}) {
        const Engine::MeshPtr mesh = S::CreateMesh(LineOfVertices(c.vertices), "piece");
        EXPECT_EQ(mesh->indexFormat, c.format) << c.vertices;
        EXPECT_EQ(mesh->vertices.size(), c.vertices);
        // The last index survives unclipped: 32-bit meshes must address past 65 535.
        EXPECT_EQ(mesh->submeshes[0].back(), static_cast<uint32_t>(c.vertices / 3 * 3 - 1)) << c.vertices;
    }
}

TEST(CreateMesh, CopiesEveryChannelSubmeshesAndBounds) {
    S::MeshData d;
    // Each channel gets values that differ from vertex to vertex, so a swapped or shifted copy
    // shows up. The bounds are not given and must come from these points: (0, 0, -1) to (2, 3, 1).
    d.vertices = {{0, 0, 0}, {2, 0, 0}, {0, 3, -1}, {1, 1, 1}};
    d.normals = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}};
    d.tangents = {{1, 0, 0, 1}, {1, 0, 0, -1}, {0, 1, 0, 1}, {0, 0, 1, -1}};
    d.uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    d.uv2 = {{0.5f, 0}, {0.5f, 1}, {0.25f, 0.25f}, {0, 0}};
    d.colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 0.5f}, {1, 1, 1, 1}};
    // The splitter's order is four bone indices, then the four weights that belong to them.
    d.boneWeights = {{3, 1, 0, 0, 0.75f, 0.25f, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0}, {2, 3, 0, 0, 0.5f, 0.5f, 0, 0}, {0, 0, 0, 0, 1, 0, 0, 0}};
    S::Matrix4x4 bind = S::Matrix4x4::Identity();
    // The splitter's matrix is addressed by row and then column, glm by column and then row, so
    // (0, 3) here has to arrive at [3][0]. A plain copy of the order would move the translation
    // into the bottom row.
    bind(0, 3) = 5.0f;  // translation x
    d.bindPoses = std::make_shared<const S::Array<S::Matrix4x4>>(S::Array<S::Matrix4x4>{bind});
    // The submeshes share vertices 1 and 2 and wind differently, so order within each list matters
    // as well as its contents.
    d.trianglesSubmeshes = {{0, 1, 2}, {2, 1, 3}};
    d.unfilteredSubmeshes = {3, 3};

    const Engine::MeshPtr m = S::CreateMesh(d, "Head");
    EXPECT_EQ(m->Name(), "Head");
    ASSERT_EQ(m->vertices.size(), 4u);
    EXPECT_EQ(m->vertices[2], Engine::Vector3(0, 3, -1));
    EXPECT_EQ(m->normals[1], Engine::Vector3(0, 1, 0));
    EXPECT_EQ(m->tangents[1], Engine::Vector4(1, 0, 0, -1));
    EXPECT_EQ(m->uv[3], Engine::Vector2(1, 1));
    EXPECT_EQ(m->uv2[2], Engine::Vector2(0.25f, 0.25f));
    EXPECT_EQ(m->colors[2], (Engine::Color{0, 0, 1, 0.5f}));
    // The engine keeps weights before indices: each slot must keep its own pair.
    EXPECT_EQ(m->boneWeights[0].boneIndex0, 3);
    EXPECT_FLOAT_EQ(m->boneWeights[0].weight0, 0.75f);
    EXPECT_EQ(m->boneWeights[0].boneIndex1, 1);
    EXPECT_FLOAT_EQ(m->boneWeights[0].weight1, 0.25f);
    ASSERT_EQ(m->bindposes.size(), 1u);
    EXPECT_FLOAT_EQ(m->bindposes[0][3][0], 5.0f);  // glm: column 3, row 0
    ASSERT_EQ(m->SubMeshCount(), 2u);
    EXPECT_EQ(m->submeshes[1], (std::vector<uint32_t>{2, 1, 3}));
    EXPECT_EQ(m->bounds.Min(), Engine::Vector3(0, 0, -1));
    EXPECT_EQ(m->bounds.Max(), Engine::Vector3(2, 3, 1));
}

TEST(CreateMesh, AbsentChannelsStayEmpty) {
    // The helper fills only vertices and triangles. An empty channel means the mesh has none, so
    // it must not be padded with defaults.
    const Engine::MeshPtr m = S::CreateMesh(LineOfVertices(6), "");
    EXPECT_TRUE(m->normals.empty());
    EXPECT_TRUE(m->uv.empty());
    EXPECT_TRUE(m->boneWeights.empty());
    EXPECT_TRUE(m->bindposes.empty());
}

TEST(TakeSnapshot, CarriesEveryChannelOfAnEngineMeshIntoTheCore) {
    Engine::Mesh m("src");
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    m.normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    m.uv = {{0, 0}, {1, 0}, {0, 1}};
    m.colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    Engine::BoneWeight w;
    // Bone 2 is put before bone 1 so that sorting by index, or a mix-up of the pairs, would be
    // noticed. The two slots left unset are expected as zeros.
    w.weight0 = 0.6f, w.boneIndex0 = 2, w.weight1 = 0.4f, w.boneIndex1 = 1;
    m.boneWeights = {w, w, w};
    Engine::Matrix4x4 bind(1.0f);
    // The opposite direction of the matrix test above: glm's column 3, row 1 has to be found at
    // (1, 3).
    bind[3][1] = -1.0f;  // translation y
    m.bindposes = {bind};
    // The empty second submesh must survive the copy; dropping it would change the count and
    // renumber any submesh that followed.
    m.submeshes = {{0, 1, 2}, {}};

    const S::MeshSnapshot s = S::TakeSnapshot(m);
    // Validate returns what it finds wrong, so an empty result means that the snapshot is
    // consistent.
    EXPECT_TRUE(s.Validate().empty());
    ASSERT_EQ(s.vertices.size(), 3u);
    EXPECT_EQ(s.vertices[1], (S::Vector3{1, 0, 0}));
    EXPECT_EQ(s.normals[2], (S::Vector3{0, 0, -1}));
    EXPECT_TRUE(s.tangents.empty());
    EXPECT_EQ(s.uv[2], (S::Vector2{0, 1}));
    EXPECT_EQ(s.colors[1], (S::Color{0, 1, 0, 1}));
    EXPECT_EQ(s.boneWeights[0], (S::BoneWeight{2, 1, 0, 0, 0.6f, 0.4f, 0, 0}));
    ASSERT_EQ(s.bindPoses.size(), 1u);
    EXPECT_FLOAT_EQ(s.bindPoses[0](1, 3), -1.0f);
    ASSERT_EQ(s.subMeshes.size(), 2u);
    EXPECT_EQ(s.subMeshes[0], (S::Array<int32_t>{0, 1, 2}));
    EXPECT_TRUE(s.subMeshes[1].empty());
}

TEST(EngineMeshData, MeshIsMadeOnceAndRemadeAfterItWasDestroyed) {
    Engine::SceneManager manager;
    S::EngineMeshData side(LineOfVertices(9));
    // Mesh builds on the first call and keeps the result, whereas CreateMesh makes a new mesh each
    // time, even for the same name.
    const Engine::MeshPtr first = side.Mesh();
    EXPECT_EQ(side.Mesh(), first);
    EXPECT_EQ(first->Name(), "");
    const Engine::MeshPtr a = side.CreateMesh("x"), b = side.CreateMesh("x");
    EXPECT_NE(a, b);
    EXPECT_NE(a, first);
    EXPECT_EQ(side.Mesh(), first);  // CreateMesh leaves the cached mesh alone

    // `first` still holds the destroyed mesh, so its address cannot be reused and the inequality
    // below really proves a new object. The vertex count shows that the side kept its data to
    // rebuild from.
    Engine::Destroy(*first);
    const Engine::MeshPtr second = side.Mesh();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->vertices.size(), 9u);
}

}  // namespace
}  // namespace SplittingTests
