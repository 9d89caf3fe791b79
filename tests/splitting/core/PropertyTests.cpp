// Properties of whole splits of generated closed meshes by random planes.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>

#include "TestMeshes.h"
#include "splitting/core/MeshSplitterBase.h"

using namespace Orvan::Splitting;
using namespace Orvan::Splitting::TestMeshes;

namespace {

// Pairs a mesh maker with the name that failure messages print. Holding a function instead of a
// mesh means the vertices are built inside the test that asks for them, not during static
// initialisation.
struct Shape {
    const char* name;
    std::function<MeshSnapshot()> make;
};

// The shapes differ in what a plane can make of them. A torus or tube can give several loops or a
// loop with a hole, and the cube has three submeshes and separate vertices along its hard edges,
// so welding by position and submesh counts above one get exercised too.
const Shape kShapes[] = {
    {"sphere", [] { return UVSphere(16, 24); }},
    {"torus", [] { return Torus(32, 16); }},
    {"cube", [] { return Cube(3); }},
    {"tube", [] { return HollowTube(24, 3); }},
};

// Three independent normal draws have no preferred direction, so the scaled vector is uniform over
// the sphere. Draws shorter than 1e-3 are thrown away, as dividing by such a length would magnify
// rounding or divide by zero.
Vector3 RandomUnit(std::mt19937& rng) {
    std::normal_distribution<float> g;
    for (;;) {
        const Vector3 v{g(rng), g(rng), g(rng)};
        const float l = std::sqrt(SqrMagnitude(v));
        if (l > 1e-3f) return v * (1.0f / l);
    }
}

// Net area of the plane's cross-section of a closed mesh, straight from its triangles: each
// straddling triangle contributes its cut segment, oriented by the triangle, to a shoelace sum.
double CrossSectionArea(const MeshSnapshot& m, const PointPlane& plane) {
    // The final sum projects onto n, so n needs unit length for the result to be an area, whatever
    // length the plane's own normal has.
    const Vector3 n = plane.normal * (1.0f / std::sqrt(SqrMagnitude(plane.normal)));
    double area = 0;
    for (const auto& list : m.subMeshes)
        for (size_t j = 0; j + 2 < list.size(); j += 3) {
            Vector3 p[3];
            double d[3];
            for (int k = 0; k < 3; ++k) {
                p[k] = m.vertices[static_cast<size_t>(list[j + static_cast<size_t>(k)])];
                d[k] = double(n.x) * (p[k].x - plane.point.x) + double(n.y) * (p[k].y - plane.point.y) + double(n.z) * (p[k].z - plane.point.z);
            }
            // The crossing points, in the order the triangle's boundary meets them, going from
            // the positive to the negative side first.
            double pts[2][3];
            // `enter` remembers which of the two crossings leaves the positive side, since the
            // loop may meet either one first, depending on the corner the triangle is listed from.
            int found = 0, enter = -1;
            for (int k = 0; k < 3; ++k) {
                const int l = (k + 1) % 3;
                // Zero counts as positive, so every corner has one of two states and a triangle
                // has no crossings or exactly two. With d = 1, -1, 0 the crossings are on edges
                // 0-1 and 1-2, the second at t = -1 / (-1 - 0) = 1, on the corner itself. The test
                // also keeps the divisor below from being zero.
                if ((d[k] >= 0) == (d[l] >= 0)) continue;
                const double t = d[k] / (d[k] - d[l]);
                for (int c = 0; c < 3; ++c) {
                    const double a = c == 0 ? p[k].x : c == 1 ? p[k].y : p[k].z, b = c == 0 ? p[l].x : c == 1 ? p[l].y : p[l].z;
                    pts[found][c] = a + (b - a) * t;
                }
                if (d[k] >= 0) enter = found;
                ++found;
            }
            if (found != 2) continue;
            const double* s = pts[enter];       // boundary goes from + to - here
            const double* e = pts[1 - enter];
            // Each segment with the section's interior on the triangle's... sign fixed below.
            const double cx = s[1] * e[2] - s[2] * e[1], cy = s[2] * e[0] - s[0] * e[2], cz = s[0] * e[1] - s[1] * e[0];
            // Adds the signed area of the triangle formed by the origin and the segment. Around a
            // closed loop the origin cancels out: a unit square with a corner at the origin gives
            // 0 + 0.5 + 0.5 + 0 = 1. Hole segments run the other way round and subtract, which
            // makes the area net.
            area += 0.5 * (cx * n.x + cy * n.y + cz * n.z);
        }
    return std::fabs(area);
}

// Covers the four channels that the mesh generators fill; a new channel in `AddVertex` would need
// its own loop here.
bool AllFinite(const MeshData& d) {
    auto f = [](float v) { return std::isfinite(v); };
    for (const auto& v : d.vertices) if (!f(v.x) || !f(v.y) || !f(v.z)) return false;
    for (const auto& v : d.normals) if (!f(v.x) || !f(v.y) || !f(v.z)) return false;
    for (const auto& v : d.tangents) if (!f(v.x) || !f(v.y) || !f(v.z) || !f(v.w)) return false;
    for (const auto& v : d.uv) if (!f(v.x) || !f(v.y)) return false;
    return true;
}

// Surface area of a side without its cap submesh.
double AreaWithoutCap(const MeshData& d, size_t sourceSubmeshes) {
    // A cap shows as one extra, non-zero entry after those of the source submeshes: for the cube,
    // a fourth entry. The last triangle list is then taken to be the cap and left out of the sum.
    const bool hasCap = d.unfilteredSubmeshes.size() == sourceSubmeshes + 1 && d.unfilteredSubmeshes.back() > 0;
    const size_t lists = d.trianglesSubmeshes.size() - (hasCap ? 1 : 0);
    return SurfaceArea(d.trianglesSubmeshes, d.vertices.data(), 0, lists);
}

// Returns 0 for a piece without a cap, so a missing cap fails the comparison with the section area
// unless the section is itself nearly zero.
double CapArea(const MeshData& d, size_t sourceSubmeshes) {
    const bool hasCap = d.unfilteredSubmeshes.size() == sourceSubmeshes + 1 && d.unfilteredSubmeshes.back() > 0;
    if (!hasCap) return 0;
    return SurfaceArea(d.trianglesSubmeshes, d.vertices.data(), d.trianglesSubmeshes.size() - 1);
}

}  // namespace

// Checks the generators first, because the split tests below rely on closed, outward-facing input
// and would otherwise blame the splitter for a bad mesh.
TEST(GeneratedMeshes, AreClosedAndFaceOutwards) {
    for (const Shape& shape : kShapes) {
        const MeshSnapshot m = shape.make();
        MeshData whole;
        whole.vertices = m.vertices;
        whole.trianglesSubmeshes = m.subMeshes;
        std::string bad;
        EXPECT_TRUE(IsClosedAndOriented(whole, &bad)) << shape.name << ": " << bad;
        // Signed volume > 0 means the triangles face outwards as a whole.
        double volume = 0;
        for (const auto& list : m.subMeshes)
            for (size_t j = 0; j + 2 < list.size(); j += 3) {
                const Vector3 a = m.vertices[list[j]], b = m.vertices[list[j + 1]], c = m.vertices[list[j + 2]];
                // Signed volume of the tetrahedron from the origin to the triangle; over a closed
                // mesh the parts outside cancel.
                volume += Dot(a, Cross(b, c)) / 6.0;
            }
        EXPECT_GT(volume, 0) << shape.name;
    }
}

TEST(SplitProperties, RandomPlanesThroughClosedMeshes) {
    // The fixed seed makes a run repeatable, though the library decides how its distributions turn
    // the generator's output into floats.
    std::mt19937 rng(20261223);
    std::uniform_real_distribution<float> offset(-0.5f, 0.5f);
    MeshSplitterBase splitter;  // reused across every split, as a splittable object does
    for (const Shape& shape : kShapes) {
        const MeshSnapshot m = shape.make();
        double inputArea = SurfaceArea(m.subMeshes, m.vertices.data());
        int cuts = 0;
        for (int trial = 0; trial < 40; ++trial) {
            // The normal's length varies from 0.5 to 1.5, so the splitter is also tried with
            // planes whose normal is not a unit vector.
            const PointPlane plane({offset(rng), offset(rng), offset(rng)}, RandomUnit(rng) * (0.5f + offset(rng) + 0.5f));
            splitter.AllocateMemory(m, Matrix4x4::Identity(), Quaternion::Identity(), plane);
            SplitOutcome out = splitter.ComputeSplit();
            ASSERT_NE(out.status, SplitOutcome::Status::Failed) << out.error;
            // A random plane may pass beside the shape. The count of cuts checked after the loop
            // keeps these skips from emptying the test.
            if (out.status != SplitOutcome::Status::Cut) continue;
            ++cuts;
            const std::string where = std::string(shape.name) + " trial " + std::to_string(trial);
            const MeshData& pos = out.data->posMeshData;
            const MeshData& neg = out.data->negMeshData;

            std::string bad;
            EXPECT_TRUE(IsClosedAndOriented(pos, &bad)) << where << " positive: " << bad;
            EXPECT_TRUE(IsClosedAndOriented(neg, &bad)) << where << " negative: " << bad;

            const size_t sources = m.subMeshes.size();
            // Cutting only subdivides the surface, so both pieces without their caps must add up
            // to the input area.
            EXPECT_NEAR(AreaWithoutCap(pos, sources) + AreaWithoutCap(neg, sources), inputArea, 1e-4 * inputArea) << where;

            const double section = CrossSectionArea(m, plane);
            // The absolute 1e-6 keeps the tolerance from shrinking to nothing when the plane
            // barely grazes the shape.
            EXPECT_NEAR(CapArea(pos, sources), section, 1e-3 * section + 1e-6) << where;
            EXPECT_NEAR(CapArea(neg, sources), section, 1e-3 * section + 1e-6) << where;

            EXPECT_TRUE(AllFinite(pos)) << where;
            EXPECT_TRUE(AllFinite(neg)) << where;

            // Cap normals: the positive piece's cap looks against the plane normal, the
            // negative piece's along it.
            for (const MeshData* d : {&pos, &neg}) {
                const Array<int32_t>& cap = d->trianglesSubmeshes.back();
                const float sign = d == &pos ? -1.0f : 1.0f;
                for (int32_t v : cap) EXPECT_GT(Dot(d->normals[v], plane.normal) * sign, 0) << where;
            }
        }
        EXPECT_GT(cuts, 20) << shape.name;
    }
}

TEST(SplitProperties, PiecesOfATransformedObjectLieOnTheirSidesInWorldSpace) {
    const MeshSnapshot m = Torus(24, 12);
    // The axis has unit length: 0.2304 + 0.36 + 0.4096 = 1. As the scale below is uniform, this
    // rotation alone is enough to turn normals to world space.
    const Quaternion rotation = AngleAxisRadians(0.9f, {0.48f, 0.6f, 0.64f});
    const Matrix4x4 toWorld = TRS({3, -1, 2}, rotation, {1.5f, 1.5f, 1.5f});
    const PointPlane plane({3.2f, -0.8f, 2}, Vector3{0.3f, 1, -0.2f});
    MeshSplitterBase s;
    s.AllocateMemory(m, toWorld, rotation, plane);
    SplitOutcome out = s.ComputeSplit();
    ASSERT_EQ(out.status, SplitOutcome::Status::Cut);
    for (const MeshData* d : {&out.data->posMeshData, &out.data->negMeshData}) {
        const float sign = d == &out.data->posMeshData ? 1.0f : -1.0f;
        // Cut points are interpolated in mesh space and transformed here, so rounding can leave
        // them slightly on the wrong side of the plane.
        for (const Vector3& v : d->vertices) EXPECT_GE(plane.SideValue(MultiplyPoint3x4(toWorld, v)) * sign, -1e-4f);
        std::string bad;
        EXPECT_TRUE(IsClosedAndOriented(*d, &bad)) << bad;
        // Cap normals are in the mesh's frame: turned back to world they oppose/follow the plane normal.
        for (int32_t v : d->trianglesSubmeshes.back()) EXPECT_LT(Dot(Rotate(rotation, d->normals[v]), plane.normal) * sign, 0);
    }
}
