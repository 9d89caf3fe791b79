/*
 * Generates the meshes of simple solids and flat shapes from a few dimensions. Each creator brings
 * its arguments into range, names the mesh after the resulting shape, appends vertices and
 * triangles to one submesh and hands it to Finish for tangents, bounds and index format. Triangles
 * are ordered so that (b - a) x (c - a) points to the visible side, which must agree with the
 * vertex normals. SharedShapeMesh puts a cache keyed by the shape's text in front of the creators.
 */
#include "platform/geometry/ProceduralMesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <sstream>
#include <tuple>

#include "platform/engine/Math.h"

namespace Engine {

namespace {

// The finite test comes first because std::max(NaN, 0) returns NaN; infinities become 0 as well.
float NonNegative(float v) { return std::isfinite(v) ? std::max(v, 0.0f) : 0.0f; }

MeshPtr NewMesh(std::string name) {
    auto mesh = std::make_shared<Mesh>(std::move(name));
    // AddTriangle writes to submesh 0, so it must exist from the start.
    mesh->submeshes.resize(1);
    return mesh;
}

// Fills three channels in step, which keeps their lengths equal as RecalculateTangents demands,
// and returns the index of the new vertex.
uint32_t AddVertex(Mesh& m, const Vector3& p, const Vector3& n, const Vector2& uv) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
    m.uv.push_back(uv);
    return static_cast<uint32_t>(m.vertices.size() - 1);
}

void AddTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
    auto& t = m.submeshes[0];
    t.push_back(a);
    t.push_back(b);
    t.push_back(c);
}

MeshPtr Finish(MeshPtr m) {
    // 65535 vertices use indices up to 65534 and stay 16-bit; one more vertex switches to 32-bit.
    m->indexFormat = m->vertices.size() > 65535 ? IndexFormat::UInt32 : IndexFormat::UInt16;
    // Needs the normals and UVs that AddVertex has already stored.
    m->RecalculateTangents();
    m->RecalculateBounds();
    // Comes last so that the version also covers the bounds, which do not raise it themselves.
    m->MarkChanged();
    return m;
}

// A latitude ring of a body of revolution about Y: polar angle from the top and the height it is
// shifted by (capsules shift their hemispheres apart).
struct Ring {
    float theta;
    float yOffset;
    // Texture coordinate of the whole ring, falling from 1 at the top pole to 0 at the bottom one.
    float v;
};

// Rings run from the top pole to the bottom pole. Pole rings collapse to one point, so the
// triangles next to them are emitted singly, not as quads with a degenerate half.
void BuildRevolution(Mesh& m, float radius, int segments, const std::vector<Ring>& rings) {
    // Sines and cosines are computed once for each column and reused by every ring.
    std::vector<float> cosPhi(segments), sinPhi(segments);
    for (int j = 0; j < segments; ++j) {
        const float phi = 2.0f * Pi * static_cast<float>(j) / static_cast<float>(segments);
        cosPhi[j] = std::cos(phi);
        sinPhi[j] = std::sin(phi);
    }
    const int ringCount = static_cast<int>(rings.size());
    for (int i = 0; i < ringCount; ++i) {
        const bool top = i == 0, bottom = i == ringCount - 1;
        // The poles get exact values, because the sine of a rounded Pi is not quite 0 and would
        // leave a tiny hole. The first and last list entries are therefore taken as poles whatever
        // their theta.
        const float sinT = top || bottom ? 0.0f : std::sin(rings[i].theta);
        const float cosT = top ? 1.0f : (bottom ? -1.0f : std::cos(rings[i].theta));
        // One column more than segments: the first and last share a position but carry u = 0 and u
        // = 1, so the texture does not run backwards across the last strip.
        for (int j = 0; j <= segments; ++j) {
            const int k = j % segments;  // the seam column repeats column 0 exactly
            const Vector3 n(sinT * cosPhi[k], cosT, sinT * sinPhi[k]);
            // The unit normal scaled by the radius is the point on the sphere; the offset then
            // moves it without changing the normal.
            const Vector3 p = n * radius + Vector3(0, rings[i].yOffset, 0);
            AddVertex(m, p, n, Vector2(static_cast<float>(j) / static_cast<float>(segments), rings[i].v));
        }
    }
    const uint32_t stride = static_cast<uint32_t>(segments + 1);
    for (int i = 0; i + 1 < ringCount; ++i) {
        for (int j = 0; j < segments; ++j) {
            // a and b are neighbours on the upper ring, c and d lie below them on the next one.
            const uint32_t a = i * stride + j, b = a + 1, c = a + stride, d = c + 1;
            // In the first strip a and b are the same pole point, and in the last strip c and d
            // are, so one triangle of each pair is left out. A sphere with 8 segments and 4 rings
            // gets 8 * (1 + 2 + 2 + 1) = 48 triangles.
            if (i != 0) AddTriangle(m, a, b, c);
            if (i + 2 != ringCount) AddTriangle(m, b, d, c);
        }
    }
}

// A rectangular grid of (coordsU.size() x coordsV.size()) vertices; `place` maps grid coordinates
// to position and normal. Triangles face `outward` whichever way the grid axes turn.
template <class Place>
void BuildGrid(Mesh& m, const std::vector<float>& coordsU, const std::vector<float>& coordsV, bool axesFaceOutward,
               Place&& place) {
    // Earlier grids may already be in the mesh, as with the faces of a box, so indices start after
    // their vertices.
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    const std::size_t nu = coordsU.size(), nv = coordsV.size();
    // Both lists must be non-empty and ascending, since their ends set the UV range.
    const float u0 = coordsU.front(), u1 = coordsU.back(), v0 = coordsV.front(), v1 = coordsV.back();
    for (std::size_t t = 0; t < nv; ++t) {
        for (std::size_t s = 0; s < nu; ++s) {
            Vector3 p, n;
            place(coordsU[s], coordsV[t], p, n);
            // UVs follow the coordinate values rather than the grid index, so uneven spacing does
            // not distort the texture. A grid of zero width gets 0 instead of dividing by zero.
            const Vector2 uv(u1 > u0 ? (coordsU[s] - u0) / (u1 - u0) : 0.0f, v1 > v0 ? (coordsV[t] - v0) / (v1 - v0) : 0.0f);
            AddVertex(m, p, n, uv);
        }
    }
    for (std::size_t t = 0; t + 1 < nv; ++t) {
        for (std::size_t s = 0; s + 1 < nu; ++s) {
            // Vertices lie row by row: b is the next along U and c the next along V.
            const uint32_t a = base + static_cast<uint32_t>(t * nu + s), b = a + 1;
            const uint32_t c = a + static_cast<uint32_t>(nu), d = c + 1;
            if (axesFaceOutward) {
                AddTriangle(m, a, b, c);
                AddTriangle(m, b, d, c);
            } else {
                // Swapping the last two corners turns the triangle over, for axes whose cross
                // product points inward.
                AddTriangle(m, a, c, b);
                AddTriangle(m, b, c, d);
            }
        }
    }
}

// The six faces of a box: outward normal, and the axes a viewer facing the face sees as right and up.
struct Face {
    Vector3 normal, right, up;
};
constexpr Face kFaces[6] = {
    {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
};

// Taking the axis without its sign gives a half extent that is not negative: (1, 2, 3) along (0,
// 0, -1) is 3.
float Component(const Vector3& v, const Vector3& axis) { return glm::dot(v, glm::abs(axis)); }

}  // namespace

// At least 3 segments and 2 rings are used, the fewest that enclose a volume.
MeshPtr CreateSphereMesh(float radius, int segments, int rings) {
    radius = NonNegative(radius);
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    MeshShape shape{MeshShapeKind::Sphere, Vector3(1), radius, 0, segments, rings};
    // The name describes the corrected values, not the arguments as passed.
    auto m = NewMesh(DescribeShape(shape));
    std::vector<Ring> list;
    for (int i = 0; i <= rings; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(rings);
        // Four rings give polar angles of 0, 45, 90, 135 and 180 degrees, with v running 1, 0.75,
        // 0.5, 0.25, 0.
        list.push_back({Pi * f, 0.0f, 1.0f - f});
    }
    BuildRevolution(*m, radius, segments, list);
    return Finish(m);
}

MeshPtr CreateCapsuleMesh(float radius, float height, int segments, int ringsPerCap) {
    radius = NonNegative(radius);
    // The height includes both caps, so it cannot be less than the diameter; at exactly that the
    // capsule is a sphere.
    height = std::max(NonNegative(height), 2.0f * radius);
    segments = std::max(segments, 3);
    ringsPerCap = std::max(ringsPerCap, 1);
    MeshShape shape{MeshShapeKind::Capsule, Vector3(1), radius, height, segments, ringsPerCap};
    auto m = NewMesh(DescribeShape(shape));
    const float half = height * 0.5f - radius;  // half the straight part
    // v follows the profile's length so a texture is not stretched along the straight part.
    const float arc = 0.5f * Pi * radius, total = 2.0f * arc + 2.0f * half;
    // Radius 0.5 and height 2 give an arc of 0.785 and a total of 2.571, so v is about 0.69 at the
    // upper equator and 0.31 at the lower. The total is 0 when radius and height both are.
    const auto vAt = [&](float along) { return total > 0 ? 1.0f - along / total : 0.0f; };
    std::vector<Ring> list;
    for (int k = 0; k <= ringsPerCap; ++k) {
        const float f = static_cast<float>(k) / static_cast<float>(ringsPerCap);
        // Upper cap from pole to equator, raised by half the straight part.
        list.push_back({0.5f * Pi * f, half, vAt(arc * f)});
    }
    // The strip between the two equator rings forms the straight wall. When they coincide, a
    // second ring would only add triangles without area.
    const int firstLower = half > 0.0f ? 0 : 1;  // without a straight part the equator rings coincide
    for (int k = firstLower; k <= ringsPerCap; ++k) {
        const float f = static_cast<float>(k) / static_cast<float>(ringsPerCap);
        list.push_back({0.5f * Pi * (1.0f + f), -half, vAt(arc + 2.0f * half + arc * f)});
    }
    BuildRevolution(*m, radius, segments, list);
    return Finish(m);
}

MeshPtr CreateBoxMesh(const Vector3& sizeIn) {
    const Vector3 size(NonNegative(sizeIn.x), NonNegative(sizeIn.y), NonNegative(sizeIn.z));
    MeshShape shape{MeshShapeKind::Box, size};
    auto m = NewMesh(DescribeShape(shape));
    const Vector3 h = size * 0.5f;
    // Each face gets its own four vertices, 24 in all, so normals stay flat and edges sharp.
    for (const Face& f : kFaces) {
        const float hr = Component(h, f.right), hu = Component(h, f.up), hn = Component(h, f.normal);
        // For the +X face, (0, 0, 1) x (0, 1, 0) = (-1, 0, 0) points inward, so the grid flips its
        // triangles. The other five entries of kFaces come out the same way.
        const bool outward = glm::dot(glm::cross(f.right, f.up), f.normal) > 0.0f;
        BuildGrid(*m, {-hr, hr}, {-hu, hu}, outward, [&](float s, float t, Vector3& p, Vector3& n) {
            // s and t already run from minus to plus the half extents, so they are plain distances
            // along the face's axes.
            p = f.normal * hn + f.right * s + f.up * t;
            n = f.normal;
        });
    }
    return Finish(m);
}

MeshPtr CreateRoundedBoxMesh(const Vector3& sizeIn, float radius, int cornerSegments) {
    const Vector3 size(NonNegative(sizeIn.x), NonNegative(sizeIn.y), NonNegative(sizeIn.z));
    const Vector3 h = size * 0.5f;
    // A radius beyond the smallest half extent would turn the inner box inside out.
    radius = std::min(NonNegative(radius), std::min(h.x, std::min(h.y, h.z)));
    // Without rounding the result is a plain box, named as a box too.
    if (radius <= 0.0f) return CreateBoxMesh(size);
    cornerSegments = std::max(cornerSegments, 1);
    MeshShape shape{MeshShapeKind::RoundedBox, size, radius, 0, 0, cornerSegments};
    auto m = NewMesh(DescribeShape(shape));
    // Half extents of the box that the rounding is measured from; an axis is 0 when the radius
    // uses up its whole half extent.
    const Vector3 inner = h - Vector3(radius);

    // Grid coordinates along one axis of half extent `half`: a band of equal angles at each end.
    const auto axisCoords = [&](float half) {
        const float in = half - radius;
        std::vector<float> c;
        for (int k = cornerSegments; k >= 0; --k) {
            const float phi = 0.25f * Pi * static_cast<float>(k) / static_cast<float>(cornerSegments);
            // Equal angles of up to 45 degrees become offsets of radius * tan(phi). With half 1,
            // radius 0.25 and two corner segments the list is -1, -0.854, -0.75, 0.75, 0.854, 1.
            // The ends are set to the half extent itself, so rounding in tan cannot part
            // neighbouring faces.
            c.push_back(k == cornerSegments ? -half : -in - radius * std::tan(phi));
        }
        // With no flat part the bands meet at 0, which the first loop has already added.
        for (int k = in > 0.0f ? 0 : 1; k <= cornerSegments; ++k) {
            const float phi = 0.25f * Pi * static_cast<float>(k) / static_cast<float>(cornerSegments);
            c.push_back(k == cornerSegments ? half : in + radius * std::tan(phi));
        }
        return c;
    };
    for (const Face& f : kFaces) {
        const float hr = Component(h, f.right), hu = Component(h, f.up), hn = Component(h, f.normal);
        const bool outward = glm::dot(glm::cross(f.right, f.up), f.normal) > 0.0f;
        BuildGrid(*m, axisCoords(hr), axisCoords(hu), outward, [&](float s, float t, Vector3& p, Vector3& n) {
            // A point of the sharp box moves onto the rounded one: from the nearest point of the inner
            // box, out by the radius. Shared face edges map to identical positions.
            const Vector3 onBox = f.normal * hn + f.right * s + f.up * t;
            // In the flat middle the clamp changes only the face's own axis, so the point stays
            // where it is. With half extents 1 and radius 0.25, the edge point (1, 1, 0) has core
            // (0.75, 0.75, 0) and moves to about (0.927, 0.927, 0).
            const Vector3 core = glm::clamp(onBox, -inner, inner);
            // The two points differ by the radius along the face's axis, so there is a direction
            // to normalise.
            n = Normalized(onBox - core);
            p = core + n * radius;
        });
    }
    return Finish(m);
}

MeshPtr CreateCylinderMesh(float radius, float height, int segments) {
    radius = NonNegative(radius);
    height = NonNegative(height);
    segments = std::max(segments, 3);
    MeshShape shape{MeshShapeKind::Cylinder, Vector3(1), radius, height, segments};
    auto m = NewMesh(DescribeShape(shape));
    const float hy = height * 0.5f;
    // Unit circle shared by the wall and both caps; scaled by the radius for positions and used as
    // it is for wall normals.
    std::vector<Vector3> ring(segments);
    for (int j = 0; j < segments; ++j) {
        const float phi = 2.0f * Pi * static_cast<float>(j) / static_cast<float>(segments);
        ring[j] = Vector3(std::cos(phi), 0, std::sin(phi));
    }
    // Side: top ring then bottom ring, the seam column repeated for the texture.
    const uint32_t side = static_cast<uint32_t>(m->vertices.size());
    for (int r = 0; r < 2; ++r) {
        const float y = r == 0 ? hy : -hy;
        for (int j = 0; j <= segments; ++j) {
            const Vector3& n = ring[j % segments];
            AddVertex(*m, n * radius + Vector3(0, y, 0), n, Vector2(static_cast<float>(j) / static_cast<float>(segments), r == 0 ? 1.0f : 0.0f));
        }
    }
    const uint32_t stride = static_cast<uint32_t>(segments + 1);
    // Same corner layout as in BuildRevolution: c lies straight below a.
    for (int j = 0; j < segments; ++j) {
        const uint32_t a = side + j, b = a + 1, c = a + stride, d = c + 1;
        AddTriangle(*m, a, b, c);
        AddTriangle(*m, b, d, c);
    }
    // Caps: a centre and the ring, the texture mapped from above.
    for (int r = 0; r < 2; ++r) {
        const bool top = r == 0;
        const Vector3 n = top ? Vectors::Up : Vectors::Down;
        const float y = top ? hy : -hy;
        // Caps repeat the rim with vertical normals; sharing the wall's vertices would shade the
        // edge as if it were round.
        const uint32_t centre = AddVertex(*m, Vector3(0, y, 0), n, Vector2(0.5f));
        for (int j = 0; j < segments; ++j) {
            AddVertex(*m, ring[j] * radius + Vector3(0, y, 0), n, Vector2(0.5f + 0.5f * ring[j].x, 0.5f + 0.5f * ring[j].z));
        }
        for (int j = 0; j < segments; ++j) {
            // The cap ring has no seam column, so the last triangle wraps: with 8 segments, j = 7
            // pairs with vertex 0 of the ring.
            const uint32_t a = centre + 1 + j, b = centre + 1 + (j + 1) % segments;
            // Increasing angle turns from +X towards +Z, which faces down, so the top cap takes
            // its rim vertices in reverse.
            if (top) {
                AddTriangle(*m, centre, b, a);
            } else {
                AddTriangle(*m, centre, a, b);
            }
        }
    }
    return Finish(m);
}

MeshPtr CreateTorusMesh(float radius, float ringRadius, int segments, int ringSegments) {
    radius = NonNegative(radius);
    // radius reaches from the axis to the middle of the ring, ringRadius from there to the
    // surface. Capping it keeps the inner side from crossing the axis.
    ringRadius = std::min(NonNegative(ringRadius), radius);
    segments = std::max(segments, 3);
    ringSegments = std::max(ringSegments, 3);
    // 2.0f stands where the capsule and cylinder pass their height; DescribeShape prints no height
    // for a torus, so it does not affect the name.
    MeshShape shape{MeshShapeKind::Torus, Vector3(1), radius, 2.0f, segments, ringSegments, ringRadius};
    auto m = NewMesh(DescribeShape(shape));
    // A grid over (around the Y axis, around the ring), seams repeated for the texture.
    for (int j = 0; j <= segments; ++j) {
        const float phi = 2.0f * Pi * static_cast<float>(j) / static_cast<float>(segments);
        const Vector3 out(std::cos(phi), 0, std::sin(phi));
        for (int k = 0; k <= ringSegments; ++k) {
            const float theta = 2.0f * Pi * static_cast<float>(k) / static_cast<float>(ringSegments);
            // The normal points away from the ring's centre line: theta 0 faces away from the
            // axis, and a quarter turn faces up.
            const Vector3 n = out * std::cos(theta) + Vectors::Up * std::sin(theta);
            AddVertex(*m, out * radius + n * ringRadius, n,
                      Vector2(static_cast<float>(j) / static_cast<float>(segments), static_cast<float>(k) / static_cast<float>(ringSegments)));
        }
    }
    const uint32_t stride = static_cast<uint32_t>(ringSegments + 1);
    for (int j = 0; j < segments; ++j) {
        for (int k = 0; k < ringSegments; ++k) {
            // Here b is the next step around the ring and c the next around the axis. At the first
            // vertex these lead to +Y and +Z, whose cross product is +X, outward.
            const uint32_t a = j * stride + k, b = a + 1, c = a + stride, d = c + 1;
            AddTriangle(*m, a, b, c);
            AddTriangle(*m, b, d, c);
        }
    }
    return Finish(m);
}

MeshPtr CreateTubeMesh(float outerRadius, float innerRadius, float height, int segments) {
    outerRadius = NonNegative(outerRadius);
    // Equal radii are allowed and leave walls of no thickness.
    innerRadius = std::min(NonNegative(innerRadius), outerRadius);
    height = NonNegative(height);
    segments = std::max(segments, 3);
    // 16 fills the ring count's place, which the text for a tube leaves out.
    MeshShape shape{MeshShapeKind::Tube, Vector3(1), outerRadius, height, segments, 16, innerRadius};
    auto m = NewMesh(DescribeShape(shape));
    const float hy = height * 0.5f;
    const uint32_t stride = static_cast<uint32_t>(segments + 1);
    // The modulo makes the last column land exactly on the first, while u below omits it so the
    // texture reaches 1.
    const auto around = [segments](int j) {
        const float phi = 2.0f * Pi * static_cast<float>(j % segments) / static_cast<float>(segments);
        return Vector3(std::cos(phi), 0, std::sin(phi));
    };
    const auto u = [segments](int j) { return static_cast<float>(j) / static_cast<float>(segments); };
    // Walls: outer faces out, inner faces the axis; top row then bottom row.
    for (int wall = 0; wall < 2; ++wall) {
        const bool outer = wall == 0;
        const float r = outer ? outerRadius : innerRadius;
        // Taken before the wall's vertices are added, so the second wall indexes its own rows.
        const uint32_t first = static_cast<uint32_t>(m->vertices.size());
        for (int row = 0; row < 2; ++row) {
            for (int j = 0; j <= segments; ++j) {
                const Vector3 dir = around(j);
                AddVertex(*m, dir * r + Vector3(0, row == 0 ? hy : -hy, 0), outer ? dir : -dir, Vector2(u(j), row == 0 ? 1.0f : 0.0f));
            }
        }
        for (int j = 0; j < segments; ++j) {
            const uint32_t a = first + j, b = a + 1, c = a + stride, d = c + 1;
            if (outer) {
                AddTriangle(*m, a, b, c);
                AddTriangle(*m, b, d, c);
            } else {
                // The inner wall is seen from the axis, so its triangles turn the other way,
                // matching the negated normals.
                AddTriangle(*m, a, c, b);
                AddTriangle(*m, b, c, d);
            }
        }
    }
    // Ends: flat rings between the walls, mapped from above.
    for (int end = 0; end < 2; ++end) {
        const bool top = end == 0;
        const float y = top ? hy : -hy;
        const Vector3 n = top ? Vectors::Up : Vectors::Down;
        const uint32_t first = static_cast<uint32_t>(m->vertices.size());
        for (int j = 0; j <= segments; ++j) {
            const Vector3 dir = around(j);
            // Outer and inner vertices alternate, which is why the indices below advance by two
            // for each step around.
            for (const float r : {outerRadius, innerRadius}) {
                // Scales the texture to the outer circle: with radii 1 and 0.5, t is 0.5 and 0.25,
                // so along +X u is 1 and 0.75. A zero outer radius would otherwise give 0 / 0.
                const float t = outerRadius > 0.0f ? 0.5f * r / outerRadius : 0.0f;
                AddVertex(*m, dir * r + Vector3(0, y, 0), n, Vector2(0.5f + t * dir.x, 0.5f + t * dir.z));
            }
        }
        for (int j = 0; j < segments; ++j) {
            // Step 2 uses first + 4 to first + 7: outer and inner here, then outer and inner of
            // the next column.
            const uint32_t o0 = first + 2 * j, i0 = o0 + 1, o1 = o0 + 2, i1 = o0 + 3;
            if (top) {
                AddTriangle(*m, o0, i0, o1);
                AddTriangle(*m, o1, i0, i1);
            } else {
                AddTriangle(*m, o0, o1, i0);
                AddTriangle(*m, o1, i1, i0);
            }
        }
    }
    return Finish(m);
}

MeshPtr CreatePlaneMesh(float width, float depth, int subdivisions) {
    width = NonNegative(width);
    depth = NonNegative(depth);
    subdivisions = std::max(subdivisions, 1);
    MeshShape shape{MeshShapeKind::Plane, Vector3(width, 0, depth), 0, 0, 0, subdivisions};
    auto m = NewMesh(DescribeShape(shape));
    std::vector<float> xs, zs;
    for (int i = 0; i <= subdivisions; ++i) {
        // Centres the plane on the origin: width 10 with two subdivisions gives x = -5, 0 and 5.
        const float f = static_cast<float>(i) / static_cast<float>(subdivisions) - 0.5f;
        xs.push_back(f * width);
        zs.push_back(f * depth);
    }
    // X then Z turns the other way from +Y, so the grid flips its triangles.
    BuildGrid(*m, xs, zs, false, [](float x, float z, Vector3& p, Vector3& n) {
        p = Vector3(x, 0, z);
        n = Vectors::Up;
    });
    return Finish(m);
}

MeshPtr CreateQuadMesh(float width, float height) {
    width = NonNegative(width);
    height = NonNegative(height);
    MeshShape shape{MeshShapeKind::Quad, Vector3(width, height, 0)};
    auto m = NewMesh(DescribeShape(shape));
    // X cross Y points to +Z, so passing false flips the triangles towards -Z.
    BuildGrid(*m, {-0.5f * width, 0.5f * width}, {-0.5f * height, 0.5f * height}, false,
              [](float x, float y, Vector3& p, Vector3& n) {
                  p = Vector3(x, y, 0);
                  n = Vectors::Back;
              });
    return Finish(m);
}

// The rings field serves several shapes: rings per cap for a capsule, corner segments for a
// rounded box, subdivisions for a plane and steps around the ring for a torus.
MeshPtr CreateShapeMesh(const MeshShape& s) {
    switch (s.kind) {
        case MeshShapeKind::Sphere: return CreateSphereMesh(s.radius, s.segments, s.rings);
        case MeshShapeKind::Capsule: return CreateCapsuleMesh(s.radius, s.height, s.segments, s.rings);
        case MeshShapeKind::Box: return CreateBoxMesh(s.size);
        case MeshShapeKind::RoundedBox: return CreateRoundedBoxMesh(s.size, s.radius, s.rings);
        case MeshShapeKind::Cylinder: return CreateCylinderMesh(s.radius, s.height, s.segments);
        case MeshShapeKind::Plane: return CreatePlaneMesh(s.size.x, s.size.z, s.rings);
        case MeshShapeKind::Quad: return CreateQuadMesh(s.size.x, s.size.y);
        case MeshShapeKind::Torus: return CreateTorusMesh(s.radius, s.innerRadius, s.segments, s.rings);
        case MeshShapeKind::Tube: return CreateTubeMesh(s.radius, s.innerRadius, s.height, s.segments);
    }
    // Reached only by a kind that no case names, which then gets a box.
    return CreateBoxMesh(s.size);
}

// Callers with the same description share one mesh, so changing it changes it for all of them.
// Entries are not removed, and the cache keeps its own reference to each mesh.
MeshPtr SharedShapeMesh(const MeshShape& s) {
    static std::mutex mutex;
    static std::map<std::string, MeshPtr> cache;
    // Built from the shape as passed, before the lock, since it touches no shared state.
    const std::string key = DescribeShape(s);
    std::lock_guard lock(mutex);
    auto& slot = cache[key];
    // Creating under the lock means two threads asking for one shape get the same mesh. The
    // creators do not come back here, so the mutex is not locked twice. If creation throws, the
    // slot stays null and the next call tries again.
    if (!slot) slot = CreateShapeMesh(s);
    return slot;
}

// Serves as both mesh name and cache key, so each field a creator uses must appear in its case;
// two shapes differing only in an omitted field would share one mesh. Fields a shape ignores are
// left out so they do not split the cache.
std::string DescribeShape(const MeshShape& s) {
    std::ostringstream o;
    // Indexes by the enum's value, so the names must keep the order of the enumerators.
    o << EnumNames<MeshShapeKind>::names[static_cast<int>(s.kind)];
    switch (s.kind) {
        case MeshShapeKind::Sphere: o << " radius=" << s.radius << " segments=" << s.segments << " rings=" << s.rings; break;
        case MeshShapeKind::Capsule:
            o << " radius=" << s.radius << " height=" << s.height << " segments=" << s.segments << " rings=" << s.rings;
            break;
        case MeshShapeKind::Box: o << " size=" << s.size.x << "," << s.size.y << "," << s.size.z; break;
        case MeshShapeKind::RoundedBox:
            o << " size=" << s.size.x << "," << s.size.y << "," << s.size.z << " radius=" << s.radius << " rings=" << s.rings;
            break;
        case MeshShapeKind::Cylinder: o << " radius=" << s.radius << " height=" << s.height << " segments=" << s.segments; break;
        case MeshShapeKind::Plane: o << " size=" << s.size.x << "," << s.size.z << " rings=" << s.rings; break;
        case MeshShapeKind::Quad: o << " size=" << s.size.x << "," << s.size.y; break;
        case MeshShapeKind::Torus:
            o << " radius=" << s.radius << " innerRadius=" << s.innerRadius << " segments=" << s.segments << " rings=" << s.rings;
            break;
        case MeshShapeKind::Tube:
            o << " radius=" << s.radius << " innerRadius=" << s.innerRadius << " height=" << s.height << " segments=" << s.segments;
            break;
    }
    return o.str();
}

}  // namespace Engine
