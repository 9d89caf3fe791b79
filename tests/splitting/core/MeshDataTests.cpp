/*
 * Checks how a side's triangle list becomes a compact mesh, and the helpers that serve a finished
 * piece: index width, material plan, bounds and mass. The tests that call CreateMeshData directly
 * run AllocateMemory first, which gives the splitter its source arrays, and then pass index lists
 * written by hand, so no split has to run. A full split is made only where both sides are
 * compared.
 */
#include <gtest/gtest.h>

#include <vector>

#include "splitting/core/MeshSplitterBase.h"

using namespace Orvan::Splitting;

namespace {
std::vector<int32_t> Items(const Array<int32_t>& a) { return {a.begin(), a.end()}; }
}

TEST(CreateMeshData, RenumbersByFirstUseAndLeavesUnusedVerticesOut) {
    MeshSplitterBase s;
    MeshSnapshot m;
    // Each x equals the vertex's own index, so an output x tells which source vertex it came from.
    for (int i = 0; i < 10; ++i) m.vertices.push_back({static_cast<float>(i), 0, 0});
    for (int i = 0; i < 10; ++i) m.uv.push_back({static_cast<float>(i), 1});
    m.subMeshes.push_back({0, 1, 2});
    s.AllocateMemory(m, Matrix4x4::Identity(), Quaternion::Identity(), PointPlane({0, 0, 0}, Vector3{0, 1, 0}));
    // Numbers are given in order of first use: 5, 7, 9 and 2 become 0, 1, 2 and 3. The second 9
    // and 7 reuse 2 and 1, and the other six vertices never reach the output.
    const int32_t tris[] = {5, 7, 9, 9, 7, 2};
    const MeshData d = s.CreateMeshData(tris, {6});
    ASSERT_EQ(d.trianglesSubmeshes.size(), 1u);
    EXPECT_EQ(Items(d.trianglesSubmeshes[0]), (std::vector<int32_t>{0, 1, 2, 2, 1, 3}));
    ASSERT_EQ(d.vertices.size(), 4u);
    EXPECT_EQ(d.vertices[0].x, 5);
    EXPECT_EQ(d.vertices[1].x, 7);
    EXPECT_EQ(d.vertices[2].x, 9);
    EXPECT_EQ(d.vertices[3].x, 2);
    EXPECT_EQ(d.uv[3], (Vector2{2, 1}));
    EXPECT_TRUE(d.normals.empty());  // absent in the source, absent here
    // A second side through the same splitter starts from a clean table.
    const int32_t other[] = {2, 0, 1};
    const MeshData e = s.CreateMeshData(other, {3});
    // With numbers left from the first call, vertex 2 would come out as 3, not 0.
    EXPECT_EQ(Items(e.trianglesSubmeshes[0]), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(e.vertices[0].x, 2);
}

TEST(CreateMeshData, EmptySubmeshesAreDroppedAndOffsetsLineUp) {
    MeshSplitterBase s;
    MeshSnapshot m;
    for (int i = 0; i < 6; ++i) m.vertices.push_back({static_cast<float>(i), 0, 0});
    m.subMeshes = {{0, 1, 2}, {3, 4, 5}, {0, 1, 2}};
    s.AllocateMemory(m, Matrix4x4::Identity(), Quaternion::Identity(), PointPlane({0, 0, 0}, Vector3{0, 1, 0}));
    const int32_t tris[] = {3, 4, 5, 5, 4, 0};
    // The counts are indices, not triangles, and are walked in order through one array. The middle
    // submesh starts at 0 because the first one took nothing. unfilteredSubmeshes keeps the zeros,
    // so positions still match the source submeshes.
    const MeshData d = s.CreateMeshData(tris, {0, 6, 0});
    ASSERT_EQ(d.trianglesSubmeshes.size(), 1u);
    EXPECT_EQ(Items(d.trianglesSubmeshes[0]), (std::vector<int32_t>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(d.unfilteredSubmeshes, (std::vector<int32_t>{0, 6, 0}));
}

TEST(CreateMeshData, BothSidesShareOneBindPoseArray) {
    MeshSplitterBase s;
    MeshSnapshot m;
    // The heights 1, -1, -1 put vertices on both sides of the plane y = 0, so the triangle is
    // really cut.
    m.vertices.assign({{0, 1, 0}, {1, -1, 0}, {-1, -1, 0}});
    m.boneWeights.assign(3, BoneWeight{0, 0, 0, 0, 1, 0, 0, 0});
    m.bindPoses.assign({Matrix4x4::Identity()});
    m.subMeshes.push_back({0, 1, 2});
    s.AllocateMemory(m, Matrix4x4::Identity(), Quaternion::Identity(), PointPlane({0, 0, 0}, Vector3{0, 1, 0}));
    SplitOutcome out = s.ComputeSplit();
    ASSERT_EQ(out.status, SplitOutcome::Status::Cut);
    EXPECT_EQ(out.data->posMeshData.bindPoses.get(), out.data->negMeshData.bindPoses.get());
    EXPECT_EQ(out.data->posMeshData.bindPoses->size(), 1u);
}

TEST(MeshData, IndexFormatSwitchesAbove65535Vertices) {
    MeshData d;
    d.vertices.resize(65535);
    EXPECT_FALSE(d.Uses32BitIndices());
    // The highest index is now 65535. It would still fit in 16 bits, but already calls for the
    // wide format.
    d.vertices.resize(65536);
    EXPECT_TRUE(d.Uses32BitIndices());
}

TEST(Materials, PlanFollowsTheCountList) {
    const struct {
        int materials;
        std::vector<int32_t> counts;
        int sourceSubmeshes;
        std::vector<int> kept;
        bool cap;
    } cases[] = {
        {3, {0, 6, 0}, 3, {1}, false},      // one surviving submesh, no caps
        {1, {9, 12}, 1, {0}, true},          // source plus cap
        {1, {9, 0}, 1, {0}, false},          // a cap entry without triangles adds nothing
        {4, {3, 3}, 2, {0, 1}, false},       // materials beyond the submeshes are dropped
        {2, {0, 0, 6}, 2, {}, true},         // only the cap survives
    };
    for (const auto& c : cases) {
        // Entries past `sourceSubmeshes` belong to the cap: in {0, 0, 6} with two source
        // submeshes, the 6 adds the cap material.
        const MaterialPlan plan = PlanMaterials(c.materials, c.counts, c.sourceSubmeshes);
        EXPECT_EQ(plan.kept, c.kept);
        EXPECT_EQ(plan.addCapMaterial, c.cap);
    }
}

TEST(Mass, PiecesFollowTheirBoxesAndAFlatSourceSplitsEvenly) {
    const Bounds source{{0, 0, 0}, {2, 2, 2}};
    const Bounds a{{0, 0, 0}, {2, 1, 2}}, b{{0, 0, 0}, {2, 1.5f, 2}};
    // The boxes hold 4 and 6 of the source's 8, so mass 4 gives 2 and 3. The sum may exceed the
    // source mass.
    EXPECT_FLOAT_EQ(PieceMass(a.Volume(), source.Volume(), 4), 2);
    EXPECT_FLOAT_EQ(PieceMass(b.Volume(), source.Volume(), 4), 3);
    const Bounds flat{{0, 0, 0}, {2, 0, 2}};
    // A source volume of 0 cannot be divided by, so each piece gets half.
    EXPECT_FLOAT_EQ(PieceMass(0, flat.Volume(), 4), 2);
    EXPECT_FLOAT_EQ(PieceMass(0, flat.Volume(), 4) * 2, 4);
    const Vector3 pts[] = {{1, 2, 3}, {-1, 5, 0}};
    const Bounds bb = ComputeBounds(pts, 2);
    // Taken per axis: x and z come from the second point, y from the first.
    EXPECT_EQ(bb.min, (Vector3{-1, 2, 0}));
    EXPECT_EQ(bb.max, (Vector3{1, 5, 3}));
}
