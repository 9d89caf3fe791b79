/*
 * Supplies the shape, shape key and mass of a collider from the convex hull of a mesh. The hull is
 * found lazily: BuildShape and MassShape both call EnsureHull, which keeps a hull set by hand,
 * else one that matches the mesh, else takes a waiting bake, else bakes on the spot.
 */
#include "platform/physics/MeshCollider.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include "platform/engine/Fields.h"
#include "platform/physics/BulletMath.h"

namespace Engine {

namespace {
// Hull shapes collide with this much skin outside their points; kept small so that they sit
// where the mesh is.
constexpr float kHullMargin = 0.005f;
}  // namespace

void MeshCollider::SetSharedMesh(MeshPtr mesh) {
    sharedMesh_ = std::move(mesh);
    explicitHull_ = false;
    hull_.reset();
    // Changes the shape key even when the same mesh is set again.
    ++hullSerial_;
    MarkChanged();
}

void MeshCollider::SetBakedHull(ConvexHullPtr hull) {
    hull_ = std::move(hull);
    // A null hull hands control back to the shared mesh, which EnsureHull then bakes if needed.
    explicitHull_ = hull_ != nullptr;
    ++hullSerial_;
    MarkChanged();
}

void MeshCollider::DescribeFields(FieldVisitor& visitor) {
    visitor("SharedMesh", sharedMesh_);
    visitor("Convex", convex_);
    visitor("IsTrigger", isTrigger_);
    visitor("Enabled", enabled_);
}

void MeshCollider::EnsureHull() const {
    if (explicitHull_) return;
    if (!sharedMesh_) {
        hull_.reset();
        return;
    }
    const Mesh& mesh = *sharedMesh_;
    if (hull_ && hull_->meshId == mesh.InstanceId() && hull_->meshVersion == mesh.Version()) return;
    hull_ = Detail::TakeBakedHull(mesh);
    if (!hull_) {
        // Casting away const is sound because the hull was just made and nobody else holds it yet;
        // the ids let the next call recognise it as current.
        auto baked = std::const_pointer_cast<ConvexHull>(BakeConvexHull(mesh.vertices));
        baked->meshId = mesh.InstanceId();
        baked->meshVersion = mesh.Version();
        hull_ = std::move(baked);
    }
}

void MeshCollider::WriteShapeKey(const Vector3& scale, ColliderShapeKey& out) const {
    out.Put(scale.x);
    out.Put(scale.y);
    out.Put(scale.z);
    out.Put(hullSerial_);
    // Content may write the mesh field directly, so the mesh itself is part of the key.
    out.Put(sharedMesh_ && !explicitHull_ ? sharedMesh_->InstanceId() : std::uint64_t{0});
    // An edited mesh keeps its id but gets a new version, which triggers the rebuild. The key uses
    // 9 of its 12 words: three floats and three 64-bit numbers.
    out.Put(sharedMesh_ && !explicitHull_ ? sharedMesh_->Version() : std::uint64_t{0});
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const Vector3& scale) const {
    EnsureHull();
    if (!hull_ || hull_->points.empty()) return nullptr;
    // Bullet copies the points, so the shape does not depend on the hull staying alive.
    auto shape = std::make_unique<btConvexHullShape>(&hull_->points[0].x, static_cast<int>(hull_->points.size()),
                                                     static_cast<int>(sizeof(Vector3)));
    shape->setMargin(kHullMargin);
    shape->setLocalScaling(Detail::ToBt(scale));
    return shape;
}

void MeshCollider::MassShape(const Vector3& scale, float& outVolume, Vector3& outCentroid) const {
    EnsureHull();
    if (!hull_) {
        outVolume = 0.0f;
        outCentroid = Vector3(0);
        return;
    }
    // A mirrored scale must not make the volume negative: (2, 1, -1) doubles it. The centroid
    // keeps the signs, as it moves with the mirroring.
    outVolume = hull_->volume * std::fabs(scale.x * scale.y * scale.z);
    outCentroid = hull_->centroid * scale;
}

}  // namespace Engine
