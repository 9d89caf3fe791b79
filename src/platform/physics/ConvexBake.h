#pragma once
// Baking meshes into convex hulls for mesh colliders. Baking is the costly step, so it may run on a
// worker thread: it reads only the vertices it is given and touches no physics world. The result
// is attached to a MeshCollider on the main thread.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/engine/Math.h"

namespace Engine {

class Mesh;

/// A baked convex hull: its corner points and mass figures, in mesh space. Immutable once made,
/// so one hull may be shared by many colliders and threads.
struct ConvexHull {
    /// The hull's corners (every input vertex that is not one); empty for an empty mesh.
    std::vector<Vector3> points;
    /// Enclosed volume in cubic mesh units (0 for a flat or degenerate hull).
    float volume = 0.0f;
    /// Centroid of the enclosed volume (the points' mean for a flat hull).
    Vector3 centroid{0, 0, 0};
    /// The mesh it was baked from (instance id and version; 0 when baked from bare vertices).
    std::uint64_t meshId = 0;
    std::uint64_t meshVersion = 0;
};

using ConvexHullPtr = std::shared_ptr<const ConvexHull>;

/// Computes the convex hull of `vertices`. Any thread; no shared state.
ConvexHullPtr BakeConvexHull(std::span<const Vector3> vertices);
/// The same of `count` points, each three floats (x, y, z) at `strideBytes` from the one before,
/// for point arrays of other vector types.
ConvexHullPtr BakeConvexHull(const float* points, std::size_t count, std::size_t strideBytes);

/// Bakes `mesh` for convex colliders and keeps the hull for the next MeshCollider that is given
/// this mesh (matched by instance id and version), as the engine's bake-by-id does. Any thread,
/// provided nobody writes the mesh meanwhile; the caller must not drop the last reference to the
/// mesh on the worker. Returns the hull too.
ConvexHullPtr BakeConvexMesh(const Mesh& mesh);

namespace Detail {
/// The hull baked for `mesh` at its current version, taken out of the bake store; null when none.
/// Main thread.
ConvexHullPtr TakeBakedHull(const Mesh& mesh);
/// Number of hulls waiting in the bake store (baked, not yet attached to a collider).
std::size_t PendingBakeCount();
/// Drops bakes of meshes that no longer exist. Main thread.
void PruneBakes();
}  // namespace Detail

}  // namespace Engine
