#pragma once
// A collider shaped as the convex hull of a mesh. The hull comes from a bake: one made on a worker
// with BakeConvexMesh and waiting for this mesh, one attached directly with SetBakedHull, or, when
// neither exists, a bake done on the main thread when the collider is placed.
#include "platform/geometry/Mesh.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConvexBake.h"

namespace Engine {

class MeshCollider final : public Collider {
    ENGINE_COMPONENT(MeshCollider)
public:
    /// The mesh whose hull is the shape (scaled with the object). Setting it picks up a hull baked
    /// for it (or bakes at the next sync); setting the same mesh again re-reads a changed version.
    const MeshPtr& SharedMesh() const { return sharedMesh_; }
    void SetSharedMesh(MeshPtr mesh);
    /// Mesh colliders are always convex hulls here; the flag is kept for content. Default true.
    bool Convex() const { return convex_; }
    void SetConvex(bool convex) { convex_ = convex; }
    /// Uses a hull baked elsewhere (a worker) as the shape; replaces any hull of the shared mesh.
    void SetBakedHull(ConvexHullPtr hull);
    /// The hull in use, or null before the first bake.
    const ConvexHullPtr& BakedHull() const { return hull_; }

    /// Fields: SharedMesh, Convex, IsTrigger, Enabled.
    void DescribeFields(FieldVisitor& visitor) override;

protected:
    void WriteShapeKey(const Vector3& scale, ColliderShapeKey& out) const override;
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
    void MassShape(const Vector3& scale, float& outVolume, Vector3& outCentroid) const override;
    Vector3 ShapeOffset() const override { return Vector3(0); }

private:
    /// Bakes the shared mesh now when the hull is missing or stale.
    void EnsureHull() const;

    MeshPtr sharedMesh_;
    mutable ConvexHullPtr hull_;
    std::uint64_t hullSerial_ = 0;  ///< bumped whenever the mesh or hull is set
    bool explicitHull_ = false;     ///< the hull came from SetBakedHull, not the shared mesh
    bool convex_ = true;
};

}  // namespace Engine
