/*
 * Runs the splitter's early steps one at a time on tiny hand-made meshes and compares the
 * intermediate lists in `Working()` with exact expected values. `Snapshot` builds the mesh, and
 * `Slice` allocates, computes world positions and sides, then cuts, in that order, because each
 * step reads what the one before stored. In the expected triangles, source vertices come first in
 * the numbering and cut points follow. Other tests cover refused requests, the merging of bone
 * weights at a cut point, skinned world positions, and the fused step against the separate ones.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "splitting/core/MeshSplitterBase.h"

using namespace Orvan::Splitting;

namespace {

// Fills positions and index lists only. Tests that need normals, weights or other channels assign
// them afterwards, with one entry per vertex.
MeshSnapshot Snapshot(std::vector<Vector3> positions, std::vector<std::vector<int32_t>> lists) {
    MeshSnapshot m;
    m.vertices.assign(positions.begin(), positions.end());
    for (auto& l : lists) m.subMeshes.emplace_back(l.begin(), l.end());
    return m;
}

// Runs the steps up to CheckForIntersections with an identity transform.
void Slice(MeshSplitterBase& s, const MeshSnapshot& m, const PointPlane& plane) {
    // Stopping before the rest of the split leaves the triangle lists, cut points and segments
    // open to inspection. The identity transform makes world and mesh positions equal.
    s.AllocateMemory(m, Matrix4x4::Identity(), Quaternion::Identity(), plane);
    s.CalculateWorldPositions();
    s.CalculateSides();
    s.CheckForIntersections();
}

// Copies into a vector so that a whole list can be compared in one expectation and printed when it
// differs.
std::vector<int32_t> Items(const FList<int32_t>& l) { return {l.begin(), l.end()}; }

// With this plane a vertex's side is simply the sign of its y, which lets the expected results
// below be read off the coordinates.
const PointPlane kUp({0, 0, 0}, Vector3{0, 1, 0});

}  // namespace

TEST(Slicing, MeshOnOneSideMakesNoVertices) {
    MeshSplitterBase s;
    const MeshSnapshot m = Snapshot({{0, 1, 0}, {1, 2, 0}, {0, 3, 1}}, {{0, 1, 2}});
    Slice(s, m, kUp);
    EXPECT_EQ(Items(s.Working().trisPos), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(s.Working().trisNeg.Count, 0);
    EXPECT_EQ(s.Working().verticesNew.Count, 0);
    // The steps were already run by hand on this splitter, so the request is set up afresh before
    // the complete split.
    s.AllocateMemory(m, Matrix4x4::Identity(), Quaternion::Identity(), kUp);
    const SplitOutcome outcome = s.ComputeSplit();
    EXPECT_EQ(outcome.status, SplitOutcome::Status::Missed);
    EXPECT_FALSE(outcome.data.has_value());
}

// The cut points are A, number 6, and B, number 7. The tip becomes (3, A, B), and the four-sided
// rest is split along 4-B into (4, B, A) and (5, B, 4). Each part keeps the winding of the source
// triangle.
TEST(Slicing, LonePositiveVertexGivesTheExactTrianglesAndSegment) {
    MeshSplitterBase s;
    // vertex 0 above, 1 and 2 below; three leading unused vertices shift the combined indices
    const MeshSnapshot m = Snapshot({{9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {0, 1, 0}, {1, -1, 0}, {-1, -1, 0}}, {{3, 4, 5}});
    Slice(s, m, kUp);
    // Six source vertices, so the first cut point is number 6 even though the triangle uses only
    // three of them.
    const int V = 6;
    EXPECT_EQ(Items(s.Working().trisPos), (std::vector<int32_t>{3, V, V + 1}));
    EXPECT_EQ(Items(s.Working().trisNeg), (std::vector<int32_t>{4, V + 1, V, 5, V + 1, 4}));
    ASSERT_EQ(s.Working().newEdges.Count, 1);
    const VertexEdge e = s.Working().newEdges[0];
    EXPECT_EQ(e.V1, (Vector3{-0.5f, 0, 0}));  // B: on edge 3-5
    EXPECT_EQ(e.V2, (Vector3{0.5f, 0, 0}));   // A: on edge 3-4
    // Agrees with the place of V1 among the new vertices: B was made second, giving 1, while in
    // the next test V1 is the first cut point, giving 0.
    EXPECT_EQ(e.OriginalIndex, 1);
}

// The segment's direction follows the triangle's facing, not which side the lone vertex is on.
// This triangle faces +z and its segment runs towards -x; the one in the previous test faces -z
// and runs towards +x. Neighbouring segments can therefore be chained end to start.
TEST(Slicing, LoneNegativeVertexGivesTheExactTrianglesAndSegment) {
    MeshSplitterBase s;
    const MeshSnapshot m = Snapshot({{0, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, {{0, 1, 2}});
    Slice(s, m, kUp);
    const int a = 3, b = 4;  // a on edge 1-0, b on edge 2-0
    EXPECT_EQ(Items(s.Working().trisNeg), (std::vector<int32_t>{0, a, b}));
    EXPECT_EQ(Items(s.Working().trisPos), (std::vector<int32_t>{1, b, a, 2, b, 1}));
    ASSERT_EQ(s.Working().newEdges.Count, 1);
    EXPECT_EQ(s.Working().newEdges[0].V1, (Vector3{0.5f, 0, 0}));
    EXPECT_EQ(s.Working().newEdges[0].V2, (Vector3{-0.5f, 0, 0}));
    EXPECT_EQ(s.Working().newEdges[0].OriginalIndex, 0);
}

// For r = 1 the triangle is listed as 1, 2, 0, yet the positive piece must still start with vertex
// 0. The counts of 3 and 6 are one triangle for the tip and two for the rest.
TEST(Slicing, LoneVertexIsFoundForEveryRotationOfTheTriangle) {
    // The same triangle listed from each corner: the lone vertex is always the one above.
    const std::vector<Vector3> p{{0, 1, 0}, {1, -1, 0}, {-1, -1, 0}};
    for (int r = 0; r < 3; ++r) {
        MeshSplitterBase s;
        const std::vector<int32_t> tri{r, (r + 1) % 3, (r + 2) % 3};
        Slice(s, Snapshot(p, {tri}), kUp);
        ASSERT_EQ(s.Working().trisPos.Count, 3) << r;
        EXPECT_EQ(s.Working().trisPos[0], 0) << r;
        EXPECT_EQ(s.Working().trisNeg.Count, 6) << r;
    }
}

// Vertex 0 has side 0 and so is the lone positive corner. Both edges leaving it cross at t = 0,
// which puts both cut points on it. The segment between them would have no length and is not
// recorded, but the triangles are still produced.
TEST(Slicing, VertexOnThePlaneCountsPositive) {
    MeshSplitterBase s;
    const MeshSnapshot m = Snapshot({{0, 0, 0}, {1, -1, 0}, {-1, -1, 0}}, {{0, 1, 2}});
    Slice(s, m, kUp);
    ASSERT_EQ(s.Working().trisPos.Count, 3);  // the positive piece: zero area, its cut points on vertex 0
    EXPECT_EQ(s.Working().verticesNew[0], (Vector3{0, 0, 0}));
    EXPECT_EQ(s.Working().verticesNew[1], (Vector3{0, 0, 0}));
    EXPECT_EQ(s.Working().newEdges.Count, 0);
    EXPECT_EQ(s.Working().trisNeg.Count, 6);
}

// Vertices 1 and 2 count as positive, leaving 0 alone below. The cut points fall exactly on 1 and
// 2, so the negative piece covers the full triangle but uses the new vertices 3 and 4 in their
// place.
TEST(Slicing, TwoVerticesOnThePlaneRecordTheSegmentBetweenThem) {
    MeshSplitterBase s;
    const MeshSnapshot m = Snapshot({{0, -1, 0}, {1, 0, 0}, {-1, 0, 0}}, {{0, 1, 2}});
    Slice(s, m, kUp);
    ASSERT_EQ(s.Working().newEdges.Count, 1);
    EXPECT_EQ(s.Working().newEdges[0].V1, (Vector3{1, 0, 0}));
    EXPECT_EQ(s.Working().newEdges[0].V2, (Vector3{-1, 0, 0}));
    EXPECT_EQ(Items(s.Working().trisNeg), (std::vector<int32_t>{0, 3, 4}));
}

// All three sides are 0 and 0 counts as positive, so nothing straddles and the source indices pass
// through unchanged.
TEST(Slicing, TriangleInThePlaneGoesWholeToThePositiveSide) {
    MeshSplitterBase s;
    Slice(s, Snapshot({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 1, 2}}), kUp);
    EXPECT_EQ(Items(s.Working().trisPos), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(s.Working().trisNeg.Count, 0);
}

TEST(Slicing, SharedStraddlingEdgeIsCutOnce) {
    MeshSplitterBase s;
    // Quad 0-1-2-3 over the plane y = 0; diagonal 0-2 straddles and is shared.
    const MeshSnapshot m = Snapshot({{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}}, {{0, 1, 2, 0, 2, 3}});
    Slice(s, m, kUp);
    // Cutting each triangle by itself would make four points; sharing the one on the diagonal
    // leaves three.
    EXPECT_EQ(s.Working().verticesNew.Count, 3);  // edges 1-2, 0-2, 0-3
    EXPECT_EQ(s.Working().cutEdges.Count(), 3);
    // The first triangle walks the diagonal as 2-0 and the second as 0-2, so the lookup must
    // ignore direction for them to share the cut point.
    EXPECT_EQ(s.Working().cutEdges.Find(IndexEdge(2, 0)), s.Working().cutEdges.Find(IndexEdge(0, 2)));
    EXPECT_EQ(s.Working().newEdges.Count, 2);
    EXPECT_EQ(s.Working().newEdges[0].V1, s.Working().newEdges[1].V2);  // the chain is welded along the shared cut point
}

// The counts are of indices, three per triangle. The zero entries must stay, as they keep each
// position in the list matched to its source submesh.
TEST(Slicing, SubmeshWithoutTrianglesOnASideCountsZero) {
    MeshSplitterBase s;
    const MeshSnapshot m = Snapshot({{0, 1, 0}, {1, 1, 0}, {0, 1, 1}, {0, -1, 0}, {1, -1, 0}, {0, -1, 1}}, {{0, 1, 2}, {3, 4, 5}, {0, 1, 2, 3, 4, 5}});
    Slice(s, m, kUp);
    EXPECT_EQ(s.Working().subMeshesPos, (std::vector<int32_t>{3, 0, 3}));
    EXPECT_EQ(s.Working().subMeshesNeg, (std::vector<int32_t>{0, 3, 3}));
}

// Vertex 0 is at y = 3 and vertex 1 at y = -1, so t = 3 / (3 + 1) = 0.75. That value is exact in
// binary, which allows strict equality in the checks.
TEST(Slicing, EveryChannelIsInterpolatedAtTheCrossing) {
    MeshSplitterBase s;
    MeshSnapshot m = Snapshot({{0, 3, 0}, {0, -1, 0}, {4, -1, 0}}, {{0, 1, 2}});
    m.normals.assign({{0, 0, 1}, {1, 0, 0}, {0, 1, 0}});
    m.tangents.assign({{1, 0, 0, 1}, {0, 1, 0, -1}, {0, 0, 1, 1}});
    m.uv.assign({{0, 0}, {1, 1}, {1, 0}});
    m.uv2.assign({{2, 2}, {4, 6}, {0, 0}});
    m.colors.assign({{1, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 1, 1}});
    Slice(s, m, kUp);
    // Edge 0-1 crosses at t = 0.75.
    EXPECT_EQ(s.Working().verticesNew[0], (Vector3{0, 0, 0}));
    EXPECT_EQ(s.Working().normalsNew[0], (Vector3{0.75f, 0, 0.25f}));  // not re-normalised
    // The fourth component is interpolated like the others: 1 + (-1 - 1) * 0.75 = -0.5.
    EXPECT_EQ(s.Working().tangentsNew[0], (Vector4{0.25f, 0.75f, 0, -0.5f}));
    EXPECT_EQ(s.Working().uvsNew[0], (Vector2{0.75f, 0.75f}));
    EXPECT_EQ(s.Working().uv2sNew[0], (Vector2{3.5f, 5}));
    EXPECT_EQ(s.Working().colorsNew[0], (Color{0.25f, 0.75f, 0, 0.25f}));
    EXPECT_EQ(s.Working().boneWeightsNew.Count, 0);  // the source has no weights: the list stays unused
}

TEST(Slicing, WorldPositionsDecideTheSideAndMeshPositionsAreInterpolated) {
    MeshSplitterBase s;
    // Mesh space y in [0, 2]; the object sits 1 lower, so the world plane y = 0 cuts at mesh y = 1.
    const MeshSnapshot m = Snapshot({{0, 2, 0}, {1, 0, 0}, {-1, 0, 0}}, {{0, 1, 2}});
    // Calls the steps directly because `Slice` passes an identity transform. Vertices 0 and 1 have
    // world y of 1 and -1, so the edge crosses at t = 0.5, halfway in both spaces.
    s.AllocateMemory(m, TRS({0, -1, 0}, Quaternion::Identity(), {1, 1, 1}), Quaternion::Identity(), kUp);
    s.CalculateWorldPositions();
    s.CalculateSides();
    s.CheckForIntersections();
    EXPECT_EQ(s.Working().verticesNew[0], (Vector3{0.5f, 1, 0}));
    EXPECT_EQ(s.Working().worldSpaceVerticesNew[0], (Vector3{0.5f, 0, 0}));
}

// The triangle with the NaN corner must add nothing to either side. The other has vertices 1 and 2
// above and 3 below, which gives two positive triangles and one negative: 6 and 3 indices.
TEST(Slicing, StraddlingTriangleWithANaNSideIsDropped) {
    MeshSplitterBase s;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const MeshSnapshot m = Snapshot({{0, nan, 0}, {1, 1, 0}, {0, 1, 1}, {0, -1, 0}}, {{0, 1, 2, 1, 2, 3}});
    Slice(s, m, kUp);
    EXPECT_EQ(s.Working().trisPos.Count, 6);  // only the second triangle, cut
    EXPECT_EQ(s.Working().trisNeg.Count, 3);
}

TEST(Slicing, RequestErrorsHaveClearMessages) {
    MeshSplitterBase s;
    const MeshSnapshot ok = Snapshot({{0, 1, 0}, {1, -1, 0}, {-1, -1, 0}}, {{0, 1, 2}});
    const float inf = std::numeric_limits<float>::infinity();
    // Caught by hand instead of with `EXPECT_THROW` because the message is checked as well; `FAIL`
    // covers the case where nothing is thrown.
    try {
        s.AllocateMemory(ok, Matrix4x4::Identity(), Quaternion::Identity(), PointPlane({0, 0, inf}, Vector3{0, 1, 0}));
        FAIL();
    } catch (const SplitRequestError& e) {
        EXPECT_NE(std::string(e.what()).find("Cutting plane is not finite"), std::string::npos);
    }
    EXPECT_THROW(s.AllocateMemory(ok, Matrix4x4::Identity(), Quaternion::Identity(), PointPlane({0, 0, 0}, Vector3{std::nanf(""), 1, 0})), SplitRequestError);

    MeshSnapshot badChannel = ok;
    // One normal for three vertices. A channel may be empty, as in most tests here, but if present
    // it must match the vertex count.
    badChannel.normals.assign({{0, 1, 0}});
    EXPECT_THROW(s.AllocateMemory(badChannel, Matrix4x4::Identity(), Quaternion::Identity(), kUp), SplitRequestError);

    // Indices are checked by the snapshot, on the calling thread, whether copied or taken over.
    // Long lists too: their bulk is checked in blocks, the rest one by one.
    auto longList = [](size_t at, int32_t value) {
        // Seventeen triangles over the valid indices 0 to 2, with one entry replaced. A length of
        // 51 leaves three entries over for blocks of 4, 8 or 16, so position 49 would fall in that
        // remainder and positions 5, 17 and 31 in the bulk.
        std::vector<int32_t> list(51);
        for (size_t i = 0; i < list.size(); ++i) list[i] = static_cast<int32_t>(i % 3);
        list[at] = value;
        return list;
    };
    // The value 3 is the first index past three vertices, and the negative values check the lower
    // bound down to the smallest int32.
    for (const std::vector<int32_t>& bad : {std::vector<int32_t>{0, 1, 3}, std::vector<int32_t>{0, 1, 2, 2, -1, 0}, longList(5, 3),
                                            longList(17, -1), longList(31, std::numeric_limits<int32_t>::min()), longList(49, 3)}) {
        MeshSnapshot badIndex = Snapshot({{0, 1, 0}, {1, -1, 0}, {-1, -1, 0}}, {bad});
        try {
            s.AllocateMemory(badIndex, Matrix4x4::Identity(), Quaternion::Identity(), kUp);
            FAIL() << "an index outside the vertices must be refused";
        } catch (const SplitRequestError& e) {
            EXPECT_NE(std::string(e.what()).find("outside the 3 vertices"), std::string::npos) << e.what();
        }
        // The moving call has to come last, since `badIndex` must still be whole for the copying
        // call above it.
        EXPECT_THROW(s.AllocateMemory(std::move(badIndex), Matrix4x4::Identity(), Quaternion::Identity(), kUp), SplitRequestError);
    }
}

// A bone known to only one end is not faded by t. Both enter with weight 1, the sum is 2, and
// normalising gives 0.5 each, even at t = 0 and t = 1.
TEST(BoneWeights, BonesOfOnlyOneVertexKeepFullWeight) {
    const BoneWeight from{2, 0, 0, 0, 1, 0, 0, 0}, to{5, 0, 0, 0, 1, 0, 0, 0};
    for (float t : {0.0f, 0.3f, 1.0f}) {
        const BoneWeight w = MeshSplitterBase::MergeBoneWeights(from, to, t);
        EXPECT_EQ(w, (BoneWeight{2, 5, 0, 0, 0.5f, 0.5f, 0, 0})) << t;
    }
}

// Bones present at both ends do follow t: 0.8 + (0.2 - 0.8) * 0.5 = 0.5. The results already sum
// to 1, so normalising changes nothing.
TEST(BoneWeights, SharedBonesAreInterpolatedInTheSecondVertexOrder) {
    const BoneWeight from{2, 5, 0, 0, 0.8f, 0.2f, 0, 0}, to{2, 5, 0, 0, 0.2f, 0.8f, 0, 0};
    const BoneWeight w = MeshSplitterBase::MergeBoneWeights(from, to, 0.5f);
    EXPECT_EQ(w.boneIndex0, 2);
    EXPECT_EQ(w.boneIndex1, 5);
    EXPECT_FLOAT_EQ(w.weight0, 0.5f);
    EXPECT_FLOAT_EQ(w.weight1, 0.5f);
    EXPECT_EQ(w.weight2, 0.0f);
}

TEST(BoneWeights, HeaviestFourAreKeptAndTiesGoToTheMostRecentlyFreedSlot) {
    // from: bones 1..4; to: bone 3 (shared, frees pool slot 2) then bones 7 and 8.
    // Bone 7 takes freed slot 2, so among the equal weights 0.25 it is met before bones 4 and 8.
    const BoneWeight from{1, 2, 3, 4, 0.25f, 0.25f, 0.25f, 0.25f}, to{3, 7, 8, 0, 0.5f, 0.25f, 0.25f, 0};
    const BoneWeight w = MeshSplitterBase::MergeBoneWeights(from, to, 0.0f);
    // chosen: 3 (lerp 0.25 -> 0.5 at t 0: 0.25), then heaviest of the pool in slot order:
    // slots {0: bone 1, 1: bone 2, 2: bone 7, 3: bone 4, 4: bone 8}, all 0.25 -> 1, 2, 7.
    EXPECT_EQ(w.boneIndex0, 3);
    EXPECT_EQ(w.boneIndex1, 1);
    EXPECT_EQ(w.boneIndex2, 2);
    EXPECT_EQ(w.boneIndex3, 7);
    EXPECT_FLOAT_EQ(w.weight0 + w.weight1 + w.weight2 + w.weight3, 1.0f);
    // The divisor is the sum of the four kept bones, 4 * 0.25 = 1. Counting the dropped bones 4
    // and 8 as well would give 0.25 / 1.5, about 0.17.
    EXPECT_FLOAT_EQ(w.weight0, 0.25f);
}

// The indices 3 and 4 carry no weight, so they must not survive into the result. The fallback
// still sums to 1, as a normalised set does.
TEST(BoneWeights, NoWeightAtAllGivesBoneZeroAtFullWeight) {
    const BoneWeight none{3, 4, 0, 0, 0, 0, 0, 0};
    const BoneWeight w = MeshSplitterBase::MergeBoneWeights(none, none, 0.5f);
    EXPECT_EQ(w, (BoneWeight{0, 0, 0, 0, 1, 0, 0, 0}));
    // Weights that cancel out are treated the same: no division by zero.
    const BoneWeight plus{1, 0, 0, 0, 0.5f, 0, 0, 0}, minus{2, 0, 0, 0, -0.5f, 0, 0, 0};
    EXPECT_EQ(MeshSplitterBase::MergeBoneWeights(plus, minus, 0.5f), (BoneWeight{0, 0, 0, 0, 1, 0, 0, 0}));
}

TEST(BoneWeights, CutPointsOfASkinnedMeshCarryMergedWeights) {
    MeshSplitterBase s;
    MeshSnapshot m = Snapshot({{0, 1, 0}, {1, -1, 0}, {-1, -1, 0}}, {{0, 1, 2}});
    m.boneWeights.assign({{2, 0, 0, 0, 1, 0, 0, 0}, {5, 0, 0, 0, 1, 0, 0, 0}, {2, 0, 0, 0, 1, 0, 0, 0}});
    Slice(s, m, kUp);
    ASSERT_EQ(s.Working().boneWeightsNew.Count, 2);
    // Edge 0-1 joins bone 2 to bone 5, each known to one end, hence equal halves. On edge 0-2 both
    // ends use bone 2, which stays a single entry at full weight.
    EXPECT_EQ(s.Working().boneWeightsNew[0], (BoneWeight{2, 5, 0, 0, 0.5f, 0.5f, 0, 0}));
    EXPECT_EQ(s.Working().boneWeightsNew[1], (BoneWeight{2, 0, 0, 0, 1, 0, 0, 0}));
}

TEST(Skinning, WorldPositionsBlendBoneMatricesAndUnweightedVerticesSitAtTheOrigin) {
    MeshSplitterBase s;
    MeshSnapshot m = Snapshot({{1, 0, 0}, {0, 1, 0}, {5, 5, 5}}, {{0, 1, 2}});
    m.boneWeights.assign({{0, 0, 0, 0, 1, 0, 0, 0}, {0, 1, 0, 0, 0.5f, 0.5f, 0, 0}, {0, 1, 0, 0, 0, 0, 0, 0}});
    // The bind pose is applied before the bone's matrix. For bone 1, vertex (0, 1, 0) first moves
    // to (-1, 1, 0) and then to (-1, 1, 3).
    m.bindPoses.assign({Matrix4x4::Identity(), TRS({-1, 0, 0}, Quaternion::Identity(), {1, 1, 1})});
    s.AllocateMemory(m, Matrix4x4::Identity(), Quaternion::Identity(), kUp);
    const Matrix4x4 bones[2] = {TRS({0, 10, 0}, Quaternion::Identity(), {1, 1, 1}), TRS({0, 0, 3}, Quaternion::Identity(), {1, 1, 1})};
    s.CalculateWorldPositionsSkinned(bones, 2);
    EXPECT_EQ(s.Working().worldSpaceVertices[0], (Vector3{1, 10, 0}));
    // half of (0, 11, 0) and half of (-1, 1, 3)
    EXPECT_EQ(s.Working().worldSpaceVertices[1], (Vector3{-0.5f, 6, 1.5f}));
    // With all weights 0 no bone contributes, so the vertex's own position (5, 5, 5) leaves no
    // trace.
    EXPECT_EQ(s.Working().worldSpaceVertices[2], (Vector3{0, 0, 0}));
}

TEST(Slicing, FusedWorldPositionStepMatchesTheSeparateStepsBitForBit) {
    std::vector<Vector3> p;
    std::vector<int32_t> tris;
    for (int i = 0; i < 37; ++i) p.push_back({0.37f * i - 5, std::sin(1.3f * i) * 3, std::cos(0.7f * i) * 2});  // not a multiple of four
    for (int i = 0; i + 2 < 37; ++i) tris.insert(tris.end(), {i, i + 1, i + 2});
    const MeshSnapshot m = Snapshot(p, {tris});
    const Matrix4x4 toWorld = TRS({0.3f, -1.2f, 2}, AngleAxisRadians(0.8f, {0, 0.6f, 0.8f}), {1.5f, 0.7f, 1.1f});
    const PointPlane plane({0.1f, 0.2f, -0.3f}, Vector3{0.4f, 1, -0.3f});
    // Two splitters, because the working state of both ways has to be available at the same time
    // for comparison.
    MeshSplitterBase fused, separate;
    fused.AllocateMemory(m, toWorld, Quaternion::Identity(), plane);
    separate.AllocateMemory(m, toWorld, Quaternion::Identity(), plane);
    // Stands in for both calls made on `separate` below, so it must leave world positions and side
    // values ready for the intersection step.
    fused.WorldPositionsStep();
    separate.CalculateWorldPositions();
    separate.CalculateSides();
    for (size_t i = 0; i < p.size(); ++i) {
        EXPECT_EQ(fused.Working().worldSpaceVertices[i], separate.Working().worldSpaceVertices[i]) << i;
        // Exact equality matters because the sign of this value picks the side: a difference in
        // the last bit near zero could move a vertex across the plane and change the triangles.
        EXPECT_EQ(fused.Working().dotProducts[i], separate.Working().dotProducts[i]) << i;
    }
    fused.CheckForIntersections();
    separate.CheckForIntersections();
    EXPECT_EQ(Items(fused.Working().trisPos), Items(separate.Working().trisPos));
    EXPECT_EQ(Items(fused.Working().trisNeg), Items(separate.Working().trisNeg));
    // Makes sure the plane really cuts the mesh; on a miss the triangle lists could agree without
    // any cut being compared.
    EXPECT_GT(fused.Working().newEdges.Count, 0);
}
