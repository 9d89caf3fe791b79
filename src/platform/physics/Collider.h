#pragma once
// The base of every collider: a shape on a game object that takes part in collisions, trigger
// contacts and ray casts. A collider moves with the nearest rigid body on its object or an
// ancestor (as one part of that body); without one it is static. Static colliders may still be
// moved by writing their transform: the world follows before each step.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

class btCollisionShape;
class btCollisionObject;

namespace Engine {

class PhysicsWorld;
class Rigidbody;

/// The values a collider's built shape depends on; any change rebuilds the shape at the next sync.
struct ColliderShapeKey {
    std::array<std::uint32_t, 12> words{};
    std::size_t count = 0;
    /// Appends a float (compared by its bits) or a 64-bit number.
    void Put(float value) { words[count++] = std::bit_cast<std::uint32_t>(value); }
    void Put(std::uint64_t value) {
        words[count++] = static_cast<std::uint32_t>(value);
        words[count++] = static_cast<std::uint32_t>(value >> 32);
    }
    friend bool operator==(const ColliderShapeKey&, const ColliderShapeKey&) = default;
};

/// A disabled collider (SetEnabled(false)) leaves the physics world and its contacts end (touching
/// again later is a new entry).
class Collider : public SwitchableComponent {
public:
    ~Collider() override;

    /// A trigger reports contacts (trigger-enter events) and is seen by ray casts, but nothing
    /// collides with it.
    bool IsTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    /// Centre of the shape in the object's local space (units, scaled with the object).
    const Vector3& Center() const { return center_; }
    void SetCenter(const Vector3& center);

    /// The rigid body this collider belongs to: the nearest one on its object or an ancestor whose
    /// object is active; null for a static collider.
    Rigidbody* AttachedRigidbody() const;
    /// Text form for logs: the object's name and the collider type, "Floor (BoxCollider)".
    std::string ToString() const;
    /// The world the collider is registered in (while active and enabled), else null.
    PhysicsWorld* World() const { return world_; }

    void DescribeFields(FieldVisitor& visitor) override;

protected:
    Collider();

    void OnActivated() override;
    void OnDeactivated() override;

    /// Writes the values the shape depends on, at world scale `scale`.
    virtual void WriteShapeKey(const Vector3& scale, ColliderShapeKey& out) const = 0;
    /// Builds the shape at world scale `scale`, centred on the shape frame (see ShapeOffset); null
    /// when there is nothing to build yet (a mesh collider without a mesh).
    virtual std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const = 0;
    /// Volume (cubic units) of the shape at world scale `scale`, and its centroid in the shape frame.
    virtual void MassShape(const Vector3& scale, float& outVolume, Vector3& outCentroid) const = 0;
    /// Where the shape frame sits in the object's local space (unscaled offset, scaled by the object).
    virtual Vector3 ShapeOffset() const { return center_; }

    /// Tells the world a setting changed, so that queries before the next step see it.
    void MarkChanged();

    Vector3 center_{0, 0, 0};
    bool isTrigger_ = false;

private:
    friend class PhysicsWorld;
    friend class Rigidbody;

    // Placement in the world, kept by PhysicsWorld and Rigidbody (main thread).
    PhysicsWorld* world_ = nullptr;
    Rigidbody* body_ = nullptr;           ///< owner resolved at the last sync
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;  ///< own object for static colliders and triggers
    ColliderShapeKey builtKey_;
    bool placed_ = false;
    bool inCompound_ = false;
    int childIndex_ = -1;                 ///< index in the owner's compound shape
    std::size_t listIndex_ = 0;           ///< index in the world's collider list
    Vector3 posePosition_{0, 0, 0};       ///< last pose given to the world (world, or body-local in a compound)
    Quaternion poseRotation_ = IdentityRotation();
    float massVolume_ = 0.0f;
    Vector3 massCentroid_{0, 0, 0};       ///< shape-frame centroid at the built scale
    std::uint64_t ownerChainHash_ = 0;
    std::uint64_t ownerGeneration_ = 0;
};

}  // namespace Engine
