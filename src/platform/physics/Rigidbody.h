#pragma once
// A rigid body: makes its object (and the colliders on it and on descendants without a body of
// their own) move under forces, gravity and collisions. A kinematic body is moved only by its
// transform (or MovePosition) and pushes dynamic bodies out of its way.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

class btRigidBody;
class btCompoundShape;

namespace Engine {

class Collider;
class PhysicsWorld;

/// How AddForce and friends apply their vector.
enum class ForceMode : std::int32_t {
    Force,           ///< newtons, over the next step (mass matters)
    Acceleration,    ///< units/s², over the next step (mass ignored)
    Impulse,         ///< newton-seconds, at once (mass matters)
    VelocityChange,  ///< units/s, at once (mass ignored)
};

/// Bits of Rigidbody::Constraints: motion frozen along or about world axes.
namespace RigidbodyConstraints {
inline constexpr std::int32_t None = 0;
inline constexpr std::int32_t FreezePositionX = 1 << 1;
inline constexpr std::int32_t FreezePositionY = 1 << 2;
inline constexpr std::int32_t FreezePositionZ = 1 << 3;
inline constexpr std::int32_t FreezeRotationX = 1 << 4;
inline constexpr std::int32_t FreezeRotationY = 1 << 5;
inline constexpr std::int32_t FreezeRotationZ = 1 << 6;
inline constexpr std::int32_t FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
inline constexpr std::int32_t FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
inline constexpr std::int32_t FreezeAll = FreezePosition | FreezeRotation;
}  // namespace RigidbodyConstraints

class Rigidbody final : public Component {
    ENGINE_COMPONENT(Rigidbody)
public:
    Rigidbody();
    ~Rigidbody() override;

    /// Mass in kilograms (at least 1e-7); default 1. Spread over the colliders by volume.
    float Mass() const { return mass_; }
    void SetMass(float mass);
    /// Linear drag, 1/s: the velocity loses drag x dt of itself each step; default 0.
    float Drag() const { return drag_; }
    void SetDrag(float drag) { drag_ = drag < 0 ? 0 : drag; }
    /// Angular drag, 1/s, likewise; default 0.05.
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag) { angularDrag_ = drag < 0 ? 0 : drag; }
    /// Whether the world's gravity pulls the body; default true.
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);
    /// A kinematic body follows its transform and ignores forces; default false.
    bool IsKinematic() const { return isKinematic_; }
    void SetKinematic(bool kinematic);
    /// RigidbodyConstraints bits; default None.
    std::int32_t Constraints() const { return constraints_; }
    void SetConstraints(std::int32_t constraints);
    /// Whether every rotation axis is frozen (collisions cannot turn the body).
    bool FreezeRotation() const {
        return (constraints_ & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation;
    }
    void SetFreezeRotation(bool freeze);

    /// Linear velocity in world space, units/s.
    Vector3 Velocity() const;
    void SetVelocity(const Vector3& velocity);
    /// Angular velocity in world space, radians/s.
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(const Vector3& velocity);

    /// Centre of mass relative to the object's position, in the object's axes (unscaled units).
    /// Follows the colliders (volume-weighted) until set by hand.
    Vector3 CenterOfMass() const { return centerOfMass_; }
    /// Fixes the centre of mass; collider changes no longer move it until ResetCenterOfMass().
    void SetCenterOfMass(const Vector3& local);
    /// Recomputes the centre of mass from the current colliders now and follows them again.
    void ResetCenterOfMass();
    /// The centre of mass in world space.
    Vector3 WorldCenterOfMass() const;

    /// Adds a force (or impulse, see ForceMode) through the centre of mass. Ignored while kinematic
    /// or not active.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    /// Adds a force at a world position, which also turns the body.
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    /// Adds a torque (world axes; newton-metres for Force, radians/s for VelocityChange).
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    /// Moves the body to a world position: a kinematic body sweeps there over the next step (and
    /// pushes what is in the way); a dynamic one is placed there. Same as writing the transform.
    void MovePosition(const Vector3& position);
    /// Turns the body to a world rotation, likewise.
    void MoveRotation(const Quaternion& rotation);

    /// Whether the body is at rest and skipped by the simulation until something wakes it.
    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    /// Colliders that are part of this body (placed at the last sync), in compound order.
    const std::vector<Collider*>& AttachedColliders() const { return children_; }
    /// The world the body is registered in (while active), else null.
    PhysicsWorld* World() const { return world_; }

    /// Fields: Mass, Drag, AngularDrag, UseGravity, IsKinematic, Constraints (bits as above).
    void DescribeFields(FieldVisitor& visitor) override;

protected:
    void OnActivated() override;
    void OnDeactivated() override;

private:
    friend class PhysicsWorld;
    friend class Collider;

    bool IsDynamic() const { return !isKinematic_; }
    /// Adds a collider's shape to the compound at body-local pose (without the centre-of-mass shift).
    void AddChild(Collider& collider, const Vector3& position, const Quaternion& rotation);
    void RemoveChild(Collider& collider);
    void UpdateChild(Collider& collider, const Vector3& position, const Quaternion& rotation);
    /// Recomputes centre of mass (unless fixed) and inertia from the children, and re-places them.
    void UpdateMassProperties();
    /// Brings the Bullet body to the object's pose (kinematic: every sync; dynamic: when the
    /// transform was written since the last step, or the centre of mass moved).
    void PushPose(bool force);
    /// Writes the simulated pose of a dynamic body into the transform.
    void PullPose();
    void ApplyFlags();
    void ApplyDamping(float dt);

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    std::int32_t constraints_ = RigidbodyConstraints::None;

    Vector3 velocity_{0, 0, 0};         ///< kept while not in a world
    Vector3 angularVelocity_{0, 0, 0};
    Vector3 centerOfMass_{0, 0, 0};
    bool customCenterOfMass_ = false;
    bool massDirty_ = true;

    PhysicsWorld* world_ = nullptr;
    std::size_t listIndex_ = 0;
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btRigidBody> body_;
    std::vector<Collider*> children_;
    Vector3 syncPosition_{0, 0, 0};     ///< object pose read at the start of the sync
    Quaternion syncRotation_ = IdentityRotation();
    Vector3 writtenPosition_{0, 0, 0};  ///< object pose as last written or pushed
    Quaternion writtenRotation_ = IdentityRotation();
    bool inBulletWorld_ = false;
};

}  // namespace Engine
