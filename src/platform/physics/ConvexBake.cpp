/*
 * Computes convex hulls with their volume and centroid, and holds finished mesh bakes until a
 * collider asks for them. BakeConvexMesh stores its hull under the mesh's instance id, and
 * TakeBakedHull later removes it and hands it over if the version still fits. The store is shared
 * between threads, so access to it goes through its mutex; the hull computation itself runs
 * outside the lock. PruneBakes clears entries whose mesh has gone.
 */
#include "platform/physics/ConvexBake.h"

#include <LinearMath/btConvexHullComputer.h>

#include <mutex>
#include <unordered_map>

#include "platform/geometry/Mesh.h"

namespace Engine {

namespace {

// Volume and centroid of the hull by a fan of tetrahedra from the points' mean.
void MassOfHull(const btConvexHullComputer& hull, ConvexHull& out) {
    // Must not be zero, as the mean divides by it; ComputeHull returns early for a hull without
    // vertices.
    const int n = hull.vertices.size();
    btVector3 reference(0, 0, 0);
    for (int i = 0; i < n; ++i) reference += hull.vertices[i];
    reference /= static_cast<btScalar>(n);

    btScalar volume6 = 0;
    btVector3 weighted(0, 0, 0);
    for (int f = 0; f < hull.faces.size(); ++f) {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        const btVector3& a = hull.vertices[first->getSourceVertex()];
        // Starts at the edge after `first` and stops at the one leading back to `a`. A face a, b,
        // c, d gives the triangles (a, b, c) and (a, c, d).
        for (const btConvexHullComputer::Edge* e = first->getNextEdgeOfFace(); e->getTargetVertex() != first->getSourceVertex();
             e = e->getNextEdgeOfFace()) {
            const btVector3& b = hull.vertices[e->getSourceVertex()];
            const btVector3& c = hull.vertices[e->getTargetVertex()];
            // Six times the signed volume of the tetrahedron; the division by 6 is left to the
            // end.
            const btScalar v = (a - reference).dot((b - reference).cross(c - reference));
            volume6 += v;
            // A tetrahedron's centroid is the mean of its four corners, weighted here by its
            // volume.
            weighted += v * (reference + a + b + c) * btScalar(0.25);
        }
    }
    const btScalar volume = btFabs(volume6) / 6;
    btVector3 centroid = reference;
    // Flat or degenerate hulls have no volume; their points' mean stands in for the centroid.
    if (volume > btScalar(1e-9)) centroid = weighted / volume6;
    out.volume = static_cast<float>(volume);
    out.centroid = Vector3(centroid.x(), centroid.y(), centroid.z());
}

std::shared_ptr<ConvexHull> ComputeHull(const float* points, std::size_t count, std::size_t strideBytes) {
    auto result = std::make_shared<ConvexHull>();
    // Returns before `points` is touched, since it is null for an empty span.
    if (count == 0) return result;
    // One per thread, kept: its result lists keep their memory from one bake to the next.
    thread_local btConvexHullComputer hull;
    // The two zeros ask for no shrinking, so the hull is not pulled in from the input points.
    hull.compute(points, static_cast<int>(strideBytes), static_cast<int>(count), 0, 0);
    if (hull.vertices.size() == 0) {
        // All points coincide: keep one so the collider is a point with the shape's margin.
        result->points.emplace_back(points[0], points[1], points[2]);
        result->centroid = result->points[0];
        return result;
    }
    result->points.reserve(static_cast<std::size_t>(hull.vertices.size()));
    for (int i = 0; i < hull.vertices.size(); ++i) {
        const btVector3& p = hull.vertices[i];
        result->points.emplace_back(p.x(), p.y(), p.z());
    }
    MassOfHull(hull, *result);
    return result;
}

std::shared_ptr<ConvexHull> ComputeHull(std::span<const Vector3> vertices) {
    static_assert(sizeof(Vector3) == 3 * sizeof(float));
    return ComputeHull(vertices.empty() ? nullptr : &vertices[0].x, vertices.size(), sizeof(Vector3));
}

// The weak reference lets PruneBakes notice that the mesh has gone without keeping its slot alive.
struct PendingBake {
    std::uint64_t version;
    std::weak_ptr<ObjectSlot> mesh;
    ConvexHullPtr hull;
};

struct BakeStore {
    std::mutex mutex;
    std::unordered_map<std::uint64_t, PendingBake> byMesh;
};

BakeStore& Store() {
    static BakeStore store;
    return store;
}

}  // namespace

ConvexHullPtr BakeConvexHull(std::span<const Vector3> vertices) { return ComputeHull(vertices); }

ConvexHullPtr BakeConvexHull(const float* points, std::size_t count, std::size_t strideBytes) {
    return ComputeHull(points, count, strideBytes);
}

ConvexHullPtr BakeConvexMesh(const Mesh& mesh) {
    auto hull = ComputeHull(mesh.vertices);
    hull->meshId = mesh.InstanceId();
    hull->meshVersion = mesh.Version();
    BakeStore& store = Store();
    std::lock_guard lock(store.mutex);
    // A second bake of the same mesh replaces the one still waiting.
    store.byMesh[mesh.InstanceId()] = PendingBake{mesh.Version(), mesh.Slot(), hull};
    return hull;
}

namespace Detail {

ConvexHullPtr TakeBakedHull(const Mesh& mesh) {
    BakeStore& store = Store();
    std::lock_guard lock(store.mutex);
    auto it = store.byMesh.find(mesh.InstanceId());
    if (it == store.byMesh.end()) return nullptr;
    ConvexHullPtr hull;
    // The entry is erased whether or not it fits. A hull baked at version 3 is dropped when the
    // mesh is at version 4, and the caller gets null.
    if (it->second.version == mesh.Version()) hull = std::move(it->second.hull);
    store.byMesh.erase(it);
    return hull;
}

std::size_t PendingBakeCount() {
    BakeStore& store = Store();
    std::lock_guard lock(store.mutex);
    return store.byMesh.size();
}

void PruneBakes() {
    BakeStore& store = Store();
    std::lock_guard lock(store.mutex);
    for (auto it = store.byMesh.begin(); it != store.byMesh.end();) {
        // Holding the slot keeps it alive while its object pointer is read.
        const auto slot = it->second.mesh.lock();
        if (!slot || !slot->object) {
            it = store.byMesh.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace Detail

}  // namespace Engine
