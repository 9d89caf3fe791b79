/*
 * Checks how the cut edges of a split become caps, from single helpers up to whole splits. The
 * edges are sorted into loops, flattened onto the plane, given texture coordinates and
 * triangulated, and each side receives the result as one last submesh. Some tests run everything
 * through AllocateMemory and ComputeSplit; others call the steps by hand and read the shared state
 * through Working(). By hand the order matters: memory first, then world positions and sides, then
 * CheckForIntersections, which makes the new vertices and edges the cap steps use.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "splitting/core/MeshSplitterBase.h"
#include "splitting/core/SortedLoop.h"
#include "ReferenceSortCaps.h"
#include "TestMeshes.h"

using namespace Orvan::Splitting;

namespace {

using Testing::ReferenceSortCaps;

// Order counts here: equal loops listed in another order, or one loop read from a different
// starting edge, are a mismatch. OriginalIndex is compared too, so two edges with equal end points
// are still told apart.
bool Same(const std::vector<std::vector<VertexEdge>>& a, const std::vector<std::vector<VertexEdge>>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].size() != b[i].size()) return false;
        for (size_t j = 0; j < a[i].size(); ++j)
            if (!(a[i][j].V1 == b[i][j].V1) || !(a[i][j].V2 == b[i][j].V2) || a[i][j].OriginalIndex != b[i][j].OriginalIndex) return false;
    }
    return true;
}

// Closes the ring through the modulo: three points with base 100 give edges 100, 101 and 102, the
// last running from point 2 back to point 0. A ring of one point gives a single edge from that
// point to itself.
FList<VertexEdge> Segments(const std::vector<Vector3>& ring, int indexBase) {
    FList<VertexEdge> edges;
    for (size_t i = 0; i < ring.size(); ++i) edges.Add(VertexEdge(ring[i], ring[(i + 1) % ring.size()], indexBase + static_cast<int>(i)));
    return edges;
}

}  // namespace

TEST(SortedLoop, AttachesAtEitherEndAndReadsInChainOrder) {
    const Vector3 a{0, 0, 0}, b{1, 0, 0}, c{1, 1, 0}, d{0, 1, 0};
    // Starts with the middle edge, so that both ends of the chain are open to additions.
    SortedLoop loop(4, VertexEdge(b, c, 1));
    EXPECT_TRUE(loop.TryAdd(VertexEdge(a, b, 0)));   // prepended
    EXPECT_TRUE(loop.TryAdd(VertexEdge(c, d, 2)));   // appended
    // The chain now runs from a to d. An edge fits if it ends at a or starts at d, and c to b does
    // neither.
    EXPECT_FALSE(loop.TryAdd(VertexEdge(c, b, 9)));  // fits neither end
    EXPECT_FALSE(loop.IsClosed());
    EXPECT_TRUE(loop.TryAdd(VertexEdge(d, a, 3)));
    EXPECT_TRUE(loop.IsClosed());
    const auto chain = loop.ToArray();
    ASSERT_EQ(chain.size(), 4u);
    // The edges went in as 1, 0, 2, 3 and must come out as 0, 1, 2, 3.
    EXPECT_EQ(chain[0].OriginalIndex, 0);
    EXPECT_EQ(chain[1].OriginalIndex, 1);
    EXPECT_EQ(chain[2].OriginalIndex, 2);
    EXPECT_EQ(chain[3].OriginalIndex, 3);
}

TEST(SortCaps, AgreesWithTheDefinitionOnShuffledLoopsOpenChainsAndNearPoints) {
    // The fixed seed repeats the same generator output on each run, so a reported trial number can
    // be looked at again.
    std::mt19937 rng(7);
    MeshSplitterBase s;
    for (int trial = 0; trial < 300; ++trial) {
        FList<VertexEdge> edges;
        const int loops = 1 + static_cast<int>(rng() % 4);
        for (int l = 0; l < loops; ++l) {
            // Small counts are wanted as well: one point gives an edge of no length, two points an
            // edge there and one back.
            const int n = 1 + static_cast<int>(rng() % 12);
            std::vector<Vector3> ring;
            // Centres lie at x = 0 to 4 and radii between 0.1 and 0.5, so rings can touch or
            // coincide and an end may have several matching edges.
            const float cx = static_cast<float>(rng() % 5), r = 0.1f + 0.1f * static_cast<float>(rng() % 5);
            for (int i = 0; i < n; ++i) ring.push_back({cx + r * std::cos(6.2831853f * i / n), 0, r * std::sin(6.2831853f * i / n)});
            // A ring has at most 12 edges, so steps of 100 keep the indices unique, the largest
            // being 311, well below the 900s used further down.
            FList<VertexEdge> seg = Segments(ring, 100 * l);
            const bool open = rng() % 5 == 0;
            // An open chain lacks its closing edge, the last one.
            for (int i = 0; i < seg.Count - (open ? 1 : 0); ++i) {
                VertexEdge e = seg[i];
                // Only V1 moves, so it no longer equals V2 of the edge before it. Near x = 4
                // floats are about 4.8e-7 apart; the shift rounds to one such step and stays
                // within the tolerance.
                if (rng() % 7 == 0) e.V1 = e.V1 + Vector3{4e-7f, 0, 0};  // still joins (below 1e-6)
                edges.Add(e);
            }
        }
        if (rng() % 3 == 0) {  // a loop touching another at one point: several candidates per end
            // A copy, not a reference, so p stays valid if Add moves the list's storage.
            const Vector3 p = edges[0].V1;
            edges.Add(VertexEdge(p, p + Vector3{0, 0, 1}, 900));
            edges.Add(VertexEdge(p + Vector3{0, 0, 1}, p + Vector3{1, 0, 1}, 901));
            edges.Add(VertexEdge(p + Vector3{1, 0, 1}, p, 902));
        }
        std::shuffle(edges.begin(), edges.end(), rng);
        const auto expected = ReferenceSortCaps(edges);
        // SortCaps takes edges out of the list it is given, so it works on a copy.
        FList<VertexEdge> work = edges;
        const auto got = s.SortCaps(work);
        ASSERT_TRUE(Same(expected, got)) << "trial " << trial;
        // Up to two edges may stay behind unsorted.
        EXPECT_LE(work.Count, 2);
    }
}

TEST(Caps, FewerThanThreeSegmentsAddNothing) {
    MeshSplitterBase s;
    MeshSnapshot m;
    m.vertices.assign({{0, 1, 0}, {1, -1, 0}, {-1, -1, 0}});
    m.subMeshes.push_back({0, 1, 2});
    s.AllocateMemory(m, Matrix4x4::Identity(), Quaternion::Identity(), PointPlane({0, 0, 0}, Vector3{0, 1, 0}));
    SplitOutcome out = s.ComputeSplit();
    ASSERT_EQ(out.status, SplitOutcome::Status::Cut);
    // The plane cuts off the apex: one triangle (3 indices) above, a quad of two triangles (6
    // indices) below. The single entry per side shows that no cap submesh was added for the lone
    // segment.
    EXPECT_EQ(out.data->posMeshData.unfilteredSubmeshes, (std::vector<int32_t>{3}));
    EXPECT_EQ(out.data->negMeshData.unfilteredSubmeshes, (std::vector<int32_t>{6}));
    EXPECT_EQ(out.capLoops, 0);
}

TEST(Caps, IdentityPlaneLaysPointsFlatOnXZ) {
    // A splitter whose plane is set by hand, without a split.
    struct WithPlane : MeshSplitterBase {
        explicit WithPlane(const PointPlane& plane) { _work.plane = plane; }
    } s(PointPlane({0, 2, 0}, Quaternion::Identity()));
    // Relative to the plane's point (0, 2, 0) the vertex is (3, 0, -4). Dropping y leaves (3, -4),
    // so the second flat coordinate holds z.
    const auto flat = s.ToFlatPoints({{VertexEdge({3, 2, -4}, {0, 0, 0}, 0)}});
    EXPECT_EQ(flat[0][0], (Vector2{3, -4}));
}

TEST(Caps, TextureCoordinatesStretchTheBoundingRectangle) {
    const std::vector<std::vector<Vector2>> square{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    MeshSplitterBase plain;
    // The first argument is the number of points in all loops together.
    EXPECT_EQ(plain.CalculateUVCoordinates(4, square), (std::vector<Vector2>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    // The two corners bound the target rectangle: 0 maps to 0.5 and 1 stays 1 on both axes.
    MeshSplitterBase mapped({0.5f, 0.5f}, {1, 1});
    EXPECT_EQ(mapped.CalculateUVCoordinates(4, square), (std::vector<Vector2>{{0.5f, 0.5f}, {1, 0.5f}, {1, 1}, {0.5f, 1}}));
    // Two loops share one rectangle; the second loop's points follow the first's.
    const std::vector<std::vector<Vector2>> two{{{0, 0}, {1, 0}, {1, 2}}, {{3, 0}, {4, 2}, {3, 2}}};
    const auto uv = plain.CalculateUVCoordinates(6, two);
    // The shared rectangle spans 0 to 4 by 0 to 2, so (3, 0) becomes (3/4, 0).
    EXPECT_EQ(uv[3], (Vector2{0.75f, 0}));
    EXPECT_EQ(uv[4], (Vector2{1, 1}));
    // Zero height: that axis is 0, never NaN.
    const auto line = plain.CalculateUVCoordinates(3, {{{0, 5}, {2, 5}, {4, 5}}});
    EXPECT_EQ(line, (std::vector<Vector2>{{0, 0}, {0.5f, 0}, {1, 0}}));
    // With no extent on either axis, the points fall on the rectangle's lower corner.
    const auto point = mapped.CalculateUVCoordinates(3, {{{1, 1}, {1, 1}, {1, 1}}});
    EXPECT_EQ(point[1], (Vector2{0.5f, 0.5f}));
}

TEST(Caps, TangentOfAnUpFacingCapIsPlusX) {
    MeshSplitterBase s;
    MeshSnapshot m;
    m.vertices.assign({{0, 1, 0}, {1, -1, 0}, {-1, -1, 0}});
    // Source tangents and normals differ from the values expected below, so a cap vertex that
    // merely copied them would fail.
    m.tangents.assign(3, Vector4{0, 0, 1, 1});
    m.normals.assign(3, Vector3{0, 0, 1});
    m.colors.assign(3, Color{1, 0, 0, 1});
    m.subMeshes.push_back({0, 1, 2});
    s.AllocateMemory(m, Matrix4x4::Identity(), Quaternion::Identity(), PointPlane({0, 0, 0}, Vector3{0, 1, 0}));
    s.CalculateWorldPositions();
    s.CalculateSides();
    s.CheckForIntersections();
    const int before = s.Working().verticesNew.Count;
    s.AddCapVertex(0, {0, 1, 0}, {0.25f, 0.75f});
    ASSERT_EQ(s.Working().verticesNew.Count, before + 1);
    // Up x forward is (0, 1, 0) x (0, 0, 1) = (1, 0, 0).
    EXPECT_EQ(s.Working().tangentsNew[before], (Vector4{1, 0, 0, 0}));
    EXPECT_EQ(s.Working().normalsNew[before], (Vector3{0, 1, 0}));
    EXPECT_EQ(s.Working().verticesNew[before], s.Working().verticesNew[0]);
    EXPECT_EQ(s.Working().colorsNew[before], s.Working().colorsNew[0]);
    // Until then both lists have equal length; once cap vertices are added, verticesNew is the
    // longer one.
    EXPECT_EQ(s.Working().worldSpaceVerticesNew.Count, before);  // cap vertices get no world position
    s.AddCapVertex(0, {0, 0, 1}, {0, 0});               // normal along forward: c1 is zero, c2 wins
    EXPECT_EQ(s.Working().tangentsNew[before + 1], (Vector4{-1, 0, 0, 0}));
}

TEST(Caps, SquarePrismGetsOneCapPerSideFacingAwayFromItsPiece) {
    // A square prism around y from -1 to 1 (open top and bottom are not cut): the plane y = 0
    // cuts four walls into a square loop.
    MeshSnapshot m;
    const Vector3 c[4] = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    for (int i = 0; i < 4; ++i) {
        // Corner i has its bottom vertex at 2i and its top vertex at 2i + 1.
        m.vertices.push_back(c[i] + Vector3{0, -1, 0});
        m.vertices.push_back(c[i] + Vector3{0, 1, 0});
    }
    m.subMeshes.emplace_back();
    for (int i = 0; i < 4; ++i) {
        const int b0 = 2 * i, t0 = 2 * i + 1, b1 = 2 * ((i + 1) % 4), t1 = b1 + 1;
        // Wound to face outwards: for the first wall (0, 2, 0) x (2, 2, 0) = (0, 0, -4), pointing
        // out at z = -1.
        m.subMeshes[0].insert(m.subMeshes[0].end(), {b0, t0, t1, b0, t1, b1});
    }
    MeshSplitterBase s;
    s.AllocateMemory(m, Matrix4x4::Identity(), Quaternion::Identity(), PointPlane({0, 0, 0}, Vector3{0, 1, 0}));
    SplitOutcome out = s.ComputeSplit();
    ASSERT_EQ(out.status, SplitOutcome::Status::Cut);
    EXPECT_EQ(out.capLoops, 1);
    for (const MeshData* d : {&out.data->posMeshData, &out.data->negMeshData}) {
        ASSERT_EQ(d->unfilteredSubmeshes.size(), 2u);
        ASSERT_EQ(d->unfilteredSubmeshes[1], 18);  // eight loop points (wall diagonals are cut too): six triangles
        const Array<int32_t>& cap = d->trianglesSubmeshes.back();
        const bool positive = d == &out.data->posMeshData;
        for (size_t j = 0; j < cap.size(); j += 3) {
            const Vector3 a = d->vertices[cap[j]], b = d->vertices[cap[j + 1]], e = d->vertices[cap[j + 2]];
            const float facing = Dot(Cross(b - a, e - a), {0, 1, 0});
            EXPECT_TRUE(positive ? facing < 0 : facing > 0);  // away from the piece it closes
        }
    }
}

TEST(Caps, ClosedLoopOfTwoPointsGetsNoCapAndNoFailure) {
    MeshSplitterBase s;
    MeshSnapshot m;
    m.vertices.assign({{0, 1, 0}, {1, -1, 0}, {-1, -1, 0}});
    m.uv.assign(3, Vector2{0, 0});
    m.subMeshes.push_back({0, 1, 2});
    s.AllocateMemory(m, Matrix4x4::Identity(), Quaternion::Identity(), PointPlane({0, 0, 0}, Vector3{0, 1, 0}));
    s.WorldPositionsStep();
    s.CheckForIntersections();
    // The edges below carry indices 0 and 1, which must lie within the new vertices.
    ASSERT_EQ(s.Working().verticesNew.Count, 2);
    // A -> B -> A' with A' 5e-6 from A: too far to join (1e-6), near enough to close (1e-5).
    const Vector3 a{0, 0, 0}, b{0.5f, 0, 0}, a2{5e-6f, 0, 0};
    FList<VertexEdge> edges;
    // Brings the list to three edges, since SortCaps may leave two untouched.
    edges.Add(VertexEdge({3, 0, 3}, {4, 0, 4}, 0));  // an isolated segment elsewhere
    edges.Add(VertexEdge(a, b, 0));
    edges.Add(VertexEdge(b, a2, 1));
    const int posBefore = s.Working().trisPos.Count;
    s.CreateCaps(edges, {0, 1, 0});
    // The loop is counted although it yields no triangles, and each side still gets a submesh
    // entry of size 0.
    EXPECT_EQ(s.Working().capLoopCount, 1);
    EXPECT_EQ(s.Working().trisPos.Count, posBefore);  // no cap triangle
    EXPECT_EQ(s.Working().subMeshesPos.back(), 0);
    EXPECT_EQ(s.Working().subMeshesNeg.back(), 0);
    const MeshData d = s.CreateMeshData(s.Working().trisPos.RawArray(), s.Working().subMeshesPos);
    EXPECT_EQ(d.trianglesSubmeshes.size(), 1u);  // the empty cap submesh is dropped
    for (const Vector2& uv : d.uv) EXPECT_TRUE(std::isfinite(uv.x) && std::isfinite(uv.y));
}

namespace {
// Shoelace formula, positive for counter-clockwise and negative for clockwise rings. The unit
// square sums to 2 and gives 1.
double FlatArea(const std::vector<Vector2>& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) a += double(p[i].x) * p[(i + 1) % p.size()].y - double(p[(i + 1) % p.size()].x) * p[i].y;
    return 0.5 * a;
}
}  // namespace

TEST(Caps, TubeCutAcrossGivesACounterClockwiseOuterAndAClockwiseInnerLoopAndAnAnnularCap) {
    const MeshSnapshot tube = TestMeshes::HollowTube(32, 2, 1.0f, 0.6f, 1.0f);
    MeshSplitterBase s;
    s.AllocateMemory(tube, Matrix4x4::Identity(), Quaternion::Identity(), PointPlane({0, 0.3f, 0}, Vector3{0, 1, 0}));
    s.WorldPositionsStep();
    s.CheckForIntersections();
    FList<VertexEdge> edges = s.Working().newEdges;
    const auto loops = s.SortCaps(edges);
    ASSERT_EQ(loops.size(), 2u);
    const auto flat = s.ToFlatPoints(loops);
    const double a0 = FlatArea(flat[0]), a1 = FlatArea(flat[1]);
    // The order of the two loops is not fixed, so the sign of the area tells them apart.
    const double outer = std::max(a0, a1), inner = std::min(a0, a1);
    EXPECT_GT(outer, 3.0);   // about pi
    EXPECT_LT(inner, -1.0);  // about -0.36 pi: clockwise
    // The plain triangulator covers nothing of the clockwise (inner) loop: at most slivers at
    // its nearly straight corners (the wall diagonals' cut points)...
    const auto plain = s.TriangulateCaps(flat);
    const size_t innerIndex = a0 < 0 ? 0 : 1;
    double covered = 0;
    const auto& tris = plain[innerIndex];
    const auto& pts = flat[innerIndex];
    // Absolute values keep triangles of opposite winding from cancelling out.
    for (size_t j = 0; j + 2 < tris.size(); j += 3) covered += std::fabs(FlatArea({pts[static_cast<size_t>(tris[j])], pts[static_cast<size_t>(tris[j + 1])], pts[static_cast<size_t>(tris[j + 2])]}));
    EXPECT_LT(covered, 1e-3);
    // ...and the split bridges it into the outer loop: the cap is the ring, not a disc.
    s.AllocateMemory(tube, Matrix4x4::Identity(), Quaternion::Identity(), PointPlane({0, 0.3f, 0}, Vector3{0, 1, 0}));
    SplitOutcome out = s.ComputeSplit();
    ASSERT_EQ(out.status, SplitOutcome::Status::Cut);
    EXPECT_EQ(out.capLoops, 2);
    const MeshData& pos = out.data->posMeshData;
    const double capArea = TestMeshes::SurfaceArea(pos.trianglesSubmeshes, pos.vertices.data(), pos.trianglesSubmeshes.size() - 1);
    // The inner area is negative, so the sum is the ring's area, about 0.64 pi.
    EXPECT_NEAR(capArea, outer + inner, 1e-4);
    const Array<int32_t>& cap = pos.trianglesSubmeshes.back();
    for (size_t j = 0; j < cap.size(); j += 3) {  // no cap triangle covers the hole's centre
        const Vector3 c = (pos.vertices[cap[j]] + pos.vertices[cap[j + 1]] + pos.vertices[cap[j + 2]]) * (1.0f / 3);
        // The hole's radius is 0.6; the limit of 0.5 leaves room for its straight-sided outline.
        EXPECT_GT(c.x * c.x + c.z * c.z, 0.5f * 0.5f);
    }
}

TEST(Caps, TwoSeparateLoopsShareOneCapSubmesh) {
    // A torus cut through its axis: two circles, two caps, one cap submesh per side.
    const MeshSnapshot torus = TestMeshes::Torus(48, 16);
    MeshSplitterBase s;
    // Shifted and tilted: a vertex at x = 0 lies on the plane only if its z is 0.2.
    s.AllocateMemory(torus, Matrix4x4::Identity(), Quaternion::Identity(), PointPlane({0.01f, 0, 0}, Vector3{1, 0, 0.05f}));
    SplitOutcome out = s.ComputeSplit();
    ASSERT_EQ(out.status, SplitOutcome::Status::Cut);
    EXPECT_EQ(out.capLoops, 2);
    for (const MeshData* d : {&out.data->posMeshData, &out.data->negMeshData}) {
        ASSERT_EQ(d->unfilteredSubmeshes.size(), 2u);
        EXPECT_GT(d->unfilteredSubmeshes[1], 0);
        EXPECT_EQ(d->trianglesSubmeshes.size(), 2u);
        std::string bad;
        // Closed also means that the cap's rim meets the cut walls edge to edge, with matching
        // winding.
        EXPECT_TRUE(TestMeshes::IsClosedAndOriented(*d, &bad)) << bad;
    }
}
