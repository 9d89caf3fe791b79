/*
 * Checks generated meshes by their geometry instead of by stored vertex lists. Vertices are first
 * welded by position, then directed edges are counted to prove that a surface is closed and
 * consistently wound, and the signed volume is compared with the analytic one to prove that it
 * faces outward. A table of convex solids runs through one parameterized test; open shapes, the
 * torus and the tube have tests of their own, because the checks for convex solids do not hold for
 * them. The rest covers texture coordinates, index width, bad parameters and sharing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "platform/geometry/ProceduralMesh.h"

using namespace Engine;

namespace {

constexpr float kPi = 3.14159265f;

// Welds vertices by position (1e-4 grid) so seams with split UVs count as one vertex.
std::vector<int> WeldIds(const Mesh& m) {
    std::map<std::tuple<long, long, long>, int> ids;
    std::vector<int> out;
    for (const Vector3& v : m.vertices) {
        const auto key = std::make_tuple(std::lround(v.x * 1e4), std::lround(v.y * 1e4), std::lround(v.z * 1e4));
        // emplace keeps the entry that is already there, so a repeated position returns its first
        // id and new positions are numbered 0, 1, 2 and so on.
        out.push_back(ids.emplace(key, static_cast<int>(ids.size())).first->second);
    }
    return out;
}

// Directed edge counts of the welded mesh.
std::map<std::pair<int, int>, int> DirectedEdges(const Mesh& m) {
    // Without welding, the two sides of a texture seam would have different indices and the seam
    // would look like an open edge.
    const auto id = WeldIds(m);
    std::map<std::pair<int, int>, int> edges;
    for (const auto& tris : m.submeshes) {
        for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
            // Triangle (a, b, c) gives the edges ab, bc and ca; the % 3 closes the loop.
            // Neighbours with the same winding walk their shared edge in opposite directions, so
            // each direction is counted once.
            for (int k = 0; k < 3; ++k) ++edges[{id[tris[i + k]], id[tris[i + (k + 1) % 3]]}];
        }
    }
    return edges;
}

// Adds up the signed tetrahedra between the origin and each triangle. The corners (1,0,0),
// (0,1,0), (0,0,1) give 1/6. The sum is the enclosed volume only for a closed mesh, and it turns
// negative when the winding is inside out.
double SignedVolume(const Mesh& m) {
    double v = 0;
    for (const auto& tris : m.submeshes) {
        for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
            const Vector3 &a = m.vertices[tris[i]], &b = m.vertices[tris[i + 1]], &c = m.vertices[tris[i + 2]];
            // Outward winding is cross(b - a, c - a); for it the triple product a . (b x c) is positive.
            v += glm::dot(a, glm::cross(b, c)) / 6.0;
        }
    }
    return v;
}

// Checks what any generated mesh must meet, open or closed. It has to return void, because the
// ASSERT macros leave the function with a plain return.
void ExpectWellFormed(const Mesh& m) {
    const std::size_t n = m.vertices.size();
    ASSERT_GT(n, 0u);
    EXPECT_EQ(m.normals.size(), n);
    EXPECT_EQ(m.tangents.size(), n);
    EXPECT_EQ(m.uv.size(), n);
    EXPECT_EQ(m.indexFormat, n > 65535 ? IndexFormat::UInt32 : IndexFormat::UInt16);
    ASSERT_EQ(m.SubMeshCount(), 1u);
    ASSERT_EQ(m.submeshes[0].size() % 3, 0u);
    // Indices are checked before anything else looks up vertices through them.
    for (std::uint32_t i : m.submeshes[0]) ASSERT_LT(i, n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3& p = m.vertices[i];
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << i;
        ASSERT_NEAR(glm::length(m.normals[i]), 1.0f, 1e-4f) << i;
        const Vector3 t(m.tangents[i]);
        ASSERT_NEAR(glm::length(t), 1.0f, 1e-3f) << i;
        // Normal and tangent have to be perpendicular unit vectors to span a usable frame for
        // normal mapping.
        ASSERT_NEAR(glm::dot(t, m.normals[i]), 0.0f, 1e-3f) << i;
        ASSERT_TRUE(m.uv[i].x >= -1e-6f && m.uv[i].x <= 1 + 1e-6f && m.uv[i].y >= -1e-6f && m.uv[i].y <= 1 + 1e-6f) << i;
    }
}

struct ClosedCase {
    const char* name;
    MeshShape shape;
    double volume;          // analytic volume of the smooth solid
    double volumeTolerance; // relative, for the tessellation
    Vector3 boundsSize;
    Vector3 boundsCenter{0, 0, 0};
};

double RoundedBoxVolume(Vector3 s, double r) {
    const double a = s.x - 2 * r, b = s.y - 2 * r, c = s.z - 2 * r;
    return a * b * c + 2 * r * (a * b + b * c + a * c) + kPi * r * r * (a + b + c) + 4.0 / 3.0 * kPi * r * r * r;
}

// Two rows ask for sizes their shape cannot have. A capsule 0.2 high with radius 0.5 is expected
// to become the sphere of that radius, and a box 0.4 deep with radius 0.5 to be rounded by only
// 0.2. Curved solids get a loose tolerance because flat facets lie inside the smooth surface; the
// plain box is exact but for rounding.
const ClosedCase kClosed[] = {
    {"sphere", {MeshShapeKind::Sphere, {}, 0.5f, 0, 24, 16}, 4.0 / 3.0 * kPi * 0.125, 0.03, Vector3(1)},
        // Three segments and two rings: a double pyramid on an equilateral triangle of circumradius 2.
    {"coarse sphere", {MeshShapeKind::Sphere, {}, 2.0f, 0, 3, 2}, 2.0 / 3.0 * (3 * std::sqrt(3.0) / 4 * 4) * 2, 1e-4,
     Vector3(3, 4, 4 * std::sin(2 * kPi / 3)), Vector3(0.5f, 0, 0)},
    {"capsule", {MeshShapeKind::Capsule, {}, 0.5f, 2.0f, 24, 8}, kPi * 0.25 * 1.0 + 4.0 / 3.0 * kPi * 0.125, 0.03, Vector3(1, 2, 1)},
    {"capsule without a straight part", {MeshShapeKind::Capsule, {}, 0.5f, 0.2f, 16, 6}, 4.0 / 3.0 * kPi * 0.125, 0.05, Vector3(1)},
    {"box", {MeshShapeKind::Box, {1, 2, 3}}, 6.0, 1e-5, Vector3(1, 2, 3)},
    {"rounded box", {MeshShapeKind::RoundedBox, {2, 1, 0.5f}, 0.1f, 0, 0, 4}, RoundedBoxVolume({2, 1, 0.5f}, 0.1), 0.01, Vector3(2, 1, 0.5f)},
    {"rounded box, radius of half its depth", {MeshShapeKind::RoundedBox, {1, 1, 0.4f}, 0.5f, 0, 0, 3}, RoundedBoxVolume({1, 1, 0.4f}, 0.2), 0.03, Vector3(1, 1, 0.4f)},
    {"cylinder", {MeshShapeKind::Cylinder, {}, 0.5f, 2.0f, 32}, kPi * 0.25 * 2.0, 0.01, Vector3(1, 2, 1)},
};

class ClosedShape : public ::testing::TestWithParam<ClosedCase> {};

TEST_P(ClosedShape, IsClosedOutwardAndFinite) {
    const ClosedCase& c = GetParam();
    const MeshPtr m = CreateShapeMesh(c.shape);
    ExpectWellFormed(*m);

    // Closed and consistently wound: every directed edge once, and its reverse once.
    const auto edges = DirectedEdges(*m);
    // The loop visits both directions of an edge, so the reverse found here has its own count
    // checked as well.
    for (const auto& [edge, count] : edges) {
        ASSERT_EQ(count, 1) << c.name << " edge " << edge.first << "-" << edge.second;
        const auto back = edges.find({edge.second, edge.first});
        ASSERT_TRUE(back != edges.end()) << c.name << " open edge " << edge.first << "-" << edge.second;
    }

    // Every shape is convex and centred, so each face and normal points away from the origin.
    const auto& tris = m->submeshes[0];
    for (std::size_t i = 0; i < tris.size(); i += 3) {
        const Vector3 &a = m->vertices[tris[i]], &b = m->vertices[tris[i + 1]], &cc = m->vertices[tris[i + 2]];
        const Vector3 faceNormal = glm::cross(b - a, cc - a);
        // The length of the cross product is twice the triangle's area, so zero means collapsed
        // corners, as can happen at the poles of a sphere.
        ASSERT_GT(glm::length(faceNormal), 0.0f) << c.name << " degenerate triangle " << i / 3;
        ASSERT_GT(glm::dot(faceNormal, (a + b + cc) / 3.0f), 0.0f) << c.name << " triangle " << i / 3 << " faces inward";
    }
    for (std::size_t i = 0; i < m->vertices.size(); ++i) {
        // Faces and normals are tested apart, since a correct winding says nothing about the
        // stored normals.
        ASSERT_GT(glm::dot(m->normals[i], m->vertices[i]), 0.0f) << c.name << " vertex " << i;
    }

    // The tolerance is relative, so it is scaled by the volume to get the absolute one that
    // EXPECT_NEAR takes.
    EXPECT_NEAR(SignedVolume(*m), c.volume, c.volume * c.volumeTolerance) << c.name;
    EXPECT_NEAR(glm::length(m->bounds.center - c.boundsCenter), 0, 1e-5f) << c.name;
    EXPECT_NEAR(m->bounds.Size().x, c.boundsSize.x, 1e-4f) << c.name;
    EXPECT_NEAR(m->bounds.Size().y, c.boundsSize.y, 1e-4f) << c.name;
    EXPECT_NEAR(m->bounds.Size().z, c.boundsSize.z, 1e-4f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Shapes, ClosedShape, ::testing::ValuesIn(kClosed), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n) {
        // Test names may hold only letters, digits and underscores: "coarse sphere" becomes
        // "coarse_sphere". The cast is needed because isalnum is undefined for negative char
        // values.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return n;
});

// An open mesh has edges without a reverse, and their number is its outline. The plane with 5
// cells along each side has 4 * 5 = 20, the quad has 4; inner edges, such as the quad's diagonal,
// are walked both ways and do not count.
TEST(OpenShape, PlaneAndQuadFaceTheirSideWithABoundaryLoop) {
    struct Case {
        MeshPtr mesh;
        Vector3 normal;
        std::size_t boundaryEdges;
        Vector3 size;
    } cases[] = {
        {CreatePlaneMesh(10, 4, 5), Vectors::Up, 20, Vector3(10, 0, 4)},
        {CreateQuadMesh(2, 3), Vectors::Back, 4, Vector3(2, 3, 0)},
    };
    for (const Case& c : cases) {
        ExpectWellFormed(*c.mesh);
        const auto& tris = c.mesh->submeshes[0];
        for (std::size_t i = 0; i < tris.size(); i += 3) {
            const Vector3 &a = c.mesh->vertices[tris[i]], &b = c.mesh->vertices[tris[i + 1]], &d = c.mesh->vertices[tris[i + 2]];
            ASSERT_GT(glm::dot(glm::cross(b - a, d - a), c.normal), 0.0f) << c.mesh->Name();
        }
        std::size_t boundary = 0;
        const auto edges = DirectedEdges(*c.mesh);
        for (const auto& [edge, count] : edges) {
            ASSERT_EQ(count, 1);
            if (!edges.count({edge.second, edge.first})) ++boundary;
        }
        EXPECT_EQ(boundary, c.boundaryEdges) << c.mesh->Name();
        EXPECT_NEAR(c.mesh->bounds.Size().x, c.size.x, 1e-5f);
        EXPECT_NEAR(c.mesh->bounds.Size().y, c.size.y, 1e-5f);
        EXPECT_NEAR(c.mesh->bounds.Size().z, c.size.z, 1e-5f);
    }
}

TEST(ShapeMesh, QuadTextureReadsUprightFromTheDefaultCamera) {
    // A camera looking along +Z sees +X on its right: u must grow with x and v with y.
    const MeshPtr q = CreateQuadMesh(1, 1);
    // The unit quad spans -0.5 to 0.5, so its left edge must have u = 0 and its right edge u = 1.
    for (std::size_t i = 0; i < q->vertices.size(); ++i) {
        EXPECT_FLOAT_EQ(q->uv[i].x, q->vertices[i].x + 0.5f);
        EXPECT_FLOAT_EQ(q->uv[i].y, q->vertices[i].y + 0.5f);
    }
}

TEST(ShapeMesh, GeneratedIndexFormatFollowsVertexCount) {
    // 256 x 256 cells = 257^2 = 66049 vertices: above 65 535, so 32-bit indices.
    const MeshPtr big = CreatePlaneMesh(1, 1, 256);
    EXPECT_EQ(big->vertices.size(), 66049u);
    EXPECT_EQ(big->indexFormat, IndexFormat::UInt32);
    // 255 x 255 cells = 65536 vertices: also above. 254 cells = 65025: 16-bit.
    EXPECT_EQ(CreatePlaneMesh(1, 1, 255)->indexFormat, IndexFormat::UInt32);
    EXPECT_EQ(CreatePlaneMesh(1, 1, 254)->indexFormat, IndexFormat::UInt16);
}

// Negative, zero, NaN and infinite parameters must still give a mesh that can be drawn. Its form
// is left open; only finite positions and valid indices are required.
TEST(ShapeMesh, BadParametersGiveFiniteMeshes) {
    const MeshShape bad[] = {
        {MeshShapeKind::Sphere, {}, -1.0f, 0, 0, 0},
        {MeshShapeKind::Capsule, {}, NAN, INFINITY, 1, 0},
        {MeshShapeKind::RoundedBox, {1, 1, 1}, 5.0f, 0, 0, 0},
        {MeshShapeKind::Cylinder, {}, 0.5f, -3.0f, 2},
    };
    for (const MeshShape& s : bad) {
        const MeshPtr m = CreateShapeMesh(s);
        // One test of the sum is enough: a NaN or infinity in any coordinate leaves the sum not
        // finite, and opposite infinities add up to NaN.
        for (const Vector3& v : m->vertices) ASSERT_TRUE(std::isfinite(v.x + v.y + v.z)) << DescribeShape(s);
        for (std::uint32_t i : m->submeshes[0]) ASSERT_LT(i, m->vertices.size());
    }
}

TEST(ShapeMesh, SharedShapesAreOneMeshPerParameterSet) {
    MeshShape a{MeshShapeKind::Sphere, {}, 0.5f};
    MeshShape b = a;
    b.radius = 0.75f;
    EXPECT_EQ(SharedShapeMesh(a), SharedShapeMesh(a));
    EXPECT_NE(SharedShapeMesh(a), SharedShapeMesh(b));
    // CreateShapeMesh builds a new mesh on each call, so a caller may change its result without
    // touching the shared one.
    EXPECT_NE(CreateShapeMesh(a), CreateShapeMesh(a));
}

}  // namespace

// The torus and the tube are not convex: closed, consistently wound, outward by their volume.
TEST(ProceduralMesh, TorusAndTubeAreClosedWithTheirVolumeAndBounds) {
    struct Case {
        const char* name;
        MeshPtr mesh;
        double volume;
        Vector3 boundsSize;
    };
    // The torus volume is 2 * pi^2 * R * r^2 with R = 0.5 and r = 0.2, and its width is 2 * (0.5 +
    // 0.2) = 1.4. The tube is the outer cylinder less the inner one.
    const Case cases[] = {
        {"torus", CreateTorusMesh(0.5f, 0.2f, 48, 24), 2 * kPi * kPi * 0.5 * 0.04, Vector3(1.4f, 0.4f, 1.4f)},
        {"tube", CreateTubeMesh(0.5f, 0.3f, 2.0f, 48), kPi * (0.25 - 0.09) * 2.0, Vector3(1, 2, 1)},
    };
    for (const Case& c : cases) {
        ExpectWellFormed(*c.mesh);
        const auto edges = DirectedEdges(*c.mesh);
        for (const auto& [edge, count] : edges) {
            ASSERT_EQ(count, 1) << c.name;
            ASSERT_TRUE(edges.count({edge.second, edge.first})) << c.name << " open edge";
        }
        // An inside-out mesh would pass the edge checks but give the negative volume and fail
        // here.
        EXPECT_NEAR(SignedVolume(*c.mesh), c.volume, c.volume * 0.02) << c.name;  // tessellation
        EXPECT_NEAR(c.mesh->bounds.Size().x, c.boundsSize.x, 1e-3f) << c.name;
        EXPECT_NEAR(c.mesh->bounds.Size().y, c.boundsSize.y, 1e-3f) << c.name;
        EXPECT_NEAR(c.mesh->bounds.Size().z, c.boundsSize.z, 1e-3f) << c.name;
    }
    // The tube's hole: no vertex closer to the axis than the inner radius.
    for (const Vector3& v : cases[1].mesh->vertices) EXPECT_GE(std::hypot(v.x, v.z), 0.3f - 1e-5f);
}
