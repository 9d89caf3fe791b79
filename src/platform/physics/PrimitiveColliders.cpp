/*
 * Turns box, sphere and capsule settings plus a world scale into Bullet shapes, shape keys and the
 * volume and centroid used for weighing a body. Setters store the value as given and call
 * MarkChanged; signs are dropped and minimum sizes applied only when dimensions are computed. For
 * the sphere and the capsule, one helper feeds the key, the shape and the volume, so the three
 * agree on the scaled size.
 */
#include "platform/physics/PrimitiveColliders.h"

#include <algorithm>

#include "platform/engine/Math.h"
#include "platform/physics/BulletMath.h"

namespace Engine {

namespace {
// Lower bound for a box's half extents and for sphere and capsule radii, so a zero size or scale
// still builds a shape with some thickness.
constexpr float kMinExtent = 1e-4f;
// Bullet's default margin, shrunk for thin boxes so that the shape keeps its outer size.
constexpr float kBoxMargin = 0.04f;

Vector3 AbsScale(const Vector3& s) { return glm::abs(s); }
}  // namespace

// Box

void BoxCollider::SetSize(const Vector3& size) {
    size_ = size;
    MarkChanged();
}

void BoxCollider::DescribeFields(FieldVisitor& visitor) {
    visitor("Center", center_);
    visitor("Size", size_);
    visitor("IsTrigger", isTrigger_);
    visitor("Enabled", enabled_);
}

// Only absolute scaled sizes enter the key, so a mirrored scale gives the same key as the plain
// one, matching BuildShape, which drops the sign as well.
void BoxCollider::WriteShapeKey(const Vector3& scale, ColliderShapeKey& out) const {
    const Vector3 extents = glm::abs(size_ * scale);
    out.Put(extents.x);
    out.Put(extents.y);
    out.Put(extents.z);
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const Vector3& scale) const {
    const Vector3 half = glm::max(glm::abs(size_ * scale) * 0.5f, Vector3(kMinExtent));
    auto shape = std::make_unique<btBoxShape>(Detail::ToBt(half));
    // The margin is at most a quarter of the smallest half extent: a half extent of 0.08 gives
    // 0.02, while from 0.16 upwards the margin stays at 0.04.
    shape->setMargin(std::min(kBoxMargin, 0.25f * std::min({half.x, half.y, half.z})));
    return shape;
}

// No minimum is applied here, so a box with a zero edge weighs in with volume 0 although
// BuildShape still gives it thickness.
void BoxCollider::MassShape(const Vector3& scale, float& outVolume, Vector3& outCentroid) const {
    const Vector3 e = glm::abs(size_ * scale);
    outVolume = e.x * e.y * e.z;
    outCentroid = Vector3(0);
}

// Sphere

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    MarkChanged();
}

void SphereCollider::DescribeFields(FieldVisitor& visitor) {
    visitor("Center", center_);
    visitor("Radius", radius_);
    visitor("IsTrigger", isTrigger_);
    visitor("Enabled", enabled_);
}

namespace {
// A Bullet sphere cannot be stretched unevenly, so the largest axis wins: radius 0.5 at scale (1,
// -3, 2) gives 1.5.
float SphereRadius(float radius, const Vector3& scale) {
    const Vector3 s = AbsScale(scale);
    return std::max(kMinExtent, std::fabs(radius) * std::max({s.x, s.y, s.z}));
}
}  // namespace

void SphereCollider::WriteShapeKey(const Vector3& scale, ColliderShapeKey& out) const { out.Put(SphereRadius(radius_, scale)); }

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const Vector3& scale) const {
    return std::make_unique<btSphereShape>(SphereRadius(radius_, scale));
}

void SphereCollider::MassShape(const Vector3& scale, float& outVolume, Vector3& outCentroid) const {
    const float r = SphereRadius(radius_, scale);
    outVolume = 4.0f / 3.0f * Pi * r * r * r;
    outCentroid = Vector3(0);
}

// Capsule

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    MarkChanged();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    MarkChanged();
}

void CapsuleCollider::SetDirection(CapsuleDirection direction) {
    direction_ = direction;
    MarkChanged();
}

void CapsuleCollider::DescribeFields(FieldVisitor& visitor) {
    visitor("Center", center_);
    visitor("Radius", radius_);
    visitor("Height", height_);
    visitor("Direction", direction_);
    visitor("IsTrigger", isTrigger_);
    visitor("Enabled", enabled_);
}

void CapsuleCollider::ScaledDimensions(const Vector3& scale, float& outRadius, float& outHalfCylinder) const {
    const Vector3 s = AbsScale(scale);
    // Clamped because the enum value is used as a vector index.
    const int axis = std::clamp(static_cast<int>(direction_), 0, 2);
    const float along = s[axis];
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    outRadius = std::max(kMinExtent, std::fabs(radius_) * across);
    outHalfCylinder = std::max(0.0f, 0.5f * std::fabs(height_) * along - outRadius);
}

void CapsuleCollider::WriteShapeKey(const Vector3& scale, ColliderShapeKey& out) const {
    float r, h;
    ScaledDimensions(scale, r, h);
    out.Put(r);
    out.Put(h);
    out.Put(static_cast<float>(direction_));
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const Vector3& scale) const {
    float r, h;
    ScaledDimensions(scale, r, h);
    switch (direction_) {
        // Bullet's capsule height is the distance between the two cap centres, without the caps,
        // hence twice the half cylinder.
        case CapsuleDirection::X: return std::make_unique<btCapsuleShapeX>(r, 2.0f * h);
        case CapsuleDirection::Z: return std::make_unique<btCapsuleShapeZ>(r, 2.0f * h);
        case CapsuleDirection::Y: break;
    }
    return std::make_unique<btCapsuleShape>(r, 2.0f * h);
}

void CapsuleCollider::MassShape(const Vector3& scale, float& outVolume, Vector3& outCentroid) const {
    float r, h;
    ScaledDimensions(scale, r, h);
    // Cylinder plus the two caps, which together make one sphere; with h at 0 only the sphere term
    // is left.
    outVolume = Pi * r * r * (2.0f * h) + 4.0f / 3.0f * Pi * r * r * r;
    outCentroid = Vector3(0);
}

}  // namespace Engine
