#pragma once
// Box, sphere and capsule colliders. Sizes are in the object's local units; the object's world
// scale stretches them (a sphere by its largest axis, a capsule's radius by its two cross axes).
#include <cstdint>

#include "platform/engine/Fields.h"
#include "platform/physics/Collider.h"

namespace Engine {

class BoxCollider final : public Collider {
    ENGINE_COMPONENT(BoxCollider)
public:
    /// Full edge lengths of the box (units); default 1 x 1 x 1.
    const Vector3& Size() const { return size_; }
    void SetSize(const Vector3& size);

    /// Fields: Center, Size, IsTrigger, Enabled.
    void DescribeFields(FieldVisitor& visitor) override;

protected:
    void WriteShapeKey(const Vector3& scale, ColliderShapeKey& out) const override;
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
    void MassShape(const Vector3& scale, float& outVolume, Vector3& outCentroid) const override;

private:
    Vector3 size_{1, 1, 1};
};

class SphereCollider final : public Collider {
    ENGINE_COMPONENT(SphereCollider)
public:
    /// Radius in local units; default 0.5.
    float Radius() const { return radius_; }
    void SetRadius(float radius);

    /// Fields: Center, Radius, IsTrigger, Enabled.
    void DescribeFields(FieldVisitor& visitor) override;

protected:
    void WriteShapeKey(const Vector3& scale, ColliderShapeKey& out) const override;
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
    void MassShape(const Vector3& scale, float& outVolume, Vector3& outCentroid) const override;

private:
    float radius_ = 0.5f;
};

/// The local axis a capsule runs along.
enum class CapsuleDirection : std::int32_t { X, Y, Z };

template <>
struct EnumNames<CapsuleDirection> {
    static constexpr const char* names[] = {"X", "Y", "Z"};
};

class CapsuleCollider final : public Collider {
    ENGINE_COMPONENT(CapsuleCollider)
public:
    /// Radius of the caps and the cylinder (local units); default 0.5.
    float Radius() const { return radius_; }
    void SetRadius(float radius);
    /// Total length including both caps (local units); default 2. Below 2 x radius it is a sphere.
    float Height() const { return height_; }
    void SetHeight(float height);
    /// Axis of the capsule; default Y.
    CapsuleDirection Direction() const { return direction_; }
    void SetDirection(CapsuleDirection direction);

    /// Fields: Center, Radius, Height, Direction ("X", "Y", "Z"), IsTrigger, Enabled.
    void DescribeFields(FieldVisitor& visitor) override;

protected:
    void WriteShapeKey(const Vector3& scale, ColliderShapeKey& out) const override;
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
    void MassShape(const Vector3& scale, float& outVolume, Vector3& outCentroid) const override;

private:
    /// Radius and half length of the straight part, at world scale `scale`.
    void ScaledDimensions(const Vector3& scale, float& outRadius, float& outHalfCylinder) const;

    float radius_ = 0.5f;
    float height_ = 2.0f;
    CapsuleDirection direction_ = CapsuleDirection::Y;
};

}  // namespace Engine
