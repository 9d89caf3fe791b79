#pragma once
// Meshes made from parameters, for everything no artist modelled: heads, bodies, pickups, panels,
// floors. Triangles wind so that cross(b - a, c - a) points out of the surface (front faces are
// clockwise on screen). Sphere, capsule, box, rounded box, cylinder, torus and tube are closed: with vertices
// welded by position, every edge is shared by exactly two triangles, so a plane cut leaves a loop.
// Every mesh has normals, tangents, one UV channel and bounds; sizes are in world units.
#include <string>

#include "platform/engine/Fields.h"
#include "platform/geometry/Mesh.h"

namespace Engine {

enum class MeshShapeKind : std::int32_t { Sphere, Capsule, Box, RoundedBox, Cylinder, Plane, Quad, Torus, Tube };

template <>
struct EnumNames<MeshShapeKind> {
    static constexpr const char* names[] = {"sphere", "capsule", "box", "roundedBox", "cylinder", "plane", "quad", "torus", "tube"};
};

/// Parameters of a generated mesh; each kind reads only the fields named in its comment.
struct MeshShape {
    MeshShapeKind kind = MeshShapeKind::Box;
    /// Box and rounded box: full size per axis. Plane: x by z. Quad: x by y.
    Vector3 size{1, 1, 1};
    /// Sphere, capsule and cylinder radius; rounded box corner radius (clamped to half the smallest side);
    /// torus: from its centre to the middle of its ring; tube: outer radius.
    float radius = 0.5f;
    /// Capsule and cylinder: full height along Y (a capsule is at least 2 * radius tall).
    float height = 2.0f;
    /// Divisions around the Y axis (sphere, capsule, cylinder, torus, tube), at least 3.
    int segments = 24;
    /// Sphere: divisions from pole to pole; capsule: per hemisphere; rounded box: per corner arc; plane: per side;
    /// torus: around the ring's cross-section (at least 3).
    int rings = 16;
    /// Torus: radius of the ring's cross-section; tube: radius of the hole.
    float innerRadius = 0.25f;

    friend bool operator==(const MeshShape&, const MeshShape&) = default;
};

/// Sphere centred on the origin. UV: u around (+X first, towards +Z), v from bottom 0 to top 1.
MeshPtr CreateSphereMesh(float radius = 0.5f, int segments = 24, int rings = 16);
/// Capsule along Y, centred: two hemispheres joined by a cylinder; `height` counts the caps.
MeshPtr CreateCapsuleMesh(float radius = 0.5f, float height = 2.0f, int segments = 24, int ringsPerCap = 8);
/// Box centred on the origin with hard edges (24 vertices, each face UV 0..1).
MeshPtr CreateBoxMesh(const Vector3& size = Vector3(1));
/// Box with rounded edges and corners of `radius`, `cornerSegments` divisions per quarter arc.
MeshPtr CreateRoundedBoxMesh(const Vector3& size = Vector3(1), float radius = 0.1f, int cornerSegments = 4);
/// Cylinder along Y, centred, with flat caps.
MeshPtr CreateCylinderMesh(float radius = 0.5f, float height = 2.0f, int segments = 24);
/// Ring about the Y axis: `radius` to the middle of the ring, `ringRadius` its cross-section.
MeshPtr CreateTorusMesh(float radius = 0.5f, float ringRadius = 0.2f, int segments = 32, int ringSegments = 16);
/// Hollow cylinder along Y, centred: outer and inner walls joined by flat rings at both ends.
MeshPtr CreateTubeMesh(float outerRadius = 0.5f, float innerRadius = 0.3f, float height = 2.0f, int segments = 32);
/// Flat grid in the XZ plane facing +Y, `subdivisions` cells per side (open).
MeshPtr CreatePlaneMesh(float width = 10.0f, float depth = 10.0f, int subdivisions = 10);
/// One quad in the XY plane facing -Z, towards a camera looking along +Z (open).
MeshPtr CreateQuadMesh(float width = 1.0f, float height = 1.0f);

/// Builds a new mesh for `shape`.
MeshPtr CreateShapeMesh(const MeshShape& shape);
/// The one shared mesh for `shape`: equal parameters give the same mesh (callers must not modify it).
MeshPtr SharedShapeMesh(const MeshShape& shape);

/// Short description, e.g. "sphere r=0.5 s=24 r=16", used as the mesh name.
std::string DescribeShape(const MeshShape& shape);

}  // namespace Engine
