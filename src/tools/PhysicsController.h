#pragma once
// The demo player's movement: its own velocity, stepped every frame from the player's wishes
// (Movement, Aim, Jump) and written into the rigid body, whose rotation it freezes.
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "tools/GroundColliderScript.h"

namespace Orvan::Demo {

class PhysicsController final : public Engine::Behaviour {
    ENGINE_COMPONENT(PhysicsController)
public:
    /// Steer while in the air too.
    bool _canMoveInAir = false;
    /// Velocity gained per second at full input, units/s².
    float _acceleration = 60.0f;
    /// Share of the velocity lost per second on the ground.
    float _dragOnGround = 8.0f;
    /// Share of the horizontal velocity lost per second in the air.
    float _dragInAir = 1.0f;
    /// Horizontal speed limit, units/s.
    float _maximumXZVelocity = 8.0f;
    /// Height a jump reaches, units.
    float _jumpHeight = 1.2f;
    /// Tilted up and down by Aim.z.
    Engine::Ref<Engine::Transform> _cameraTransform;
    Engine::Ref<GroundColliderScript> _groundCollider;
    /// What GetDistanceFromGround() hits.
    Engine::LayerMask _mapLayerMask{0xFFFFFFFFu};
    Engine::Ref<Engine::Transform> _transform;
    Engine::Ref<Engine::Rigidbody> _rigidbody;
    /// Its forward, flattened, is the direction Movement.z walks (empty: the own transform).
    Engine::Ref<Engine::Transform> _absoluteForward;
    /// A jump is wanted; cleared when it happens.
    bool Jump = false;
    /// Walk wish in the heading's frame: x right, z forward, each -1..1.
    Engine::Vector3 Movement{0, 0, 0};
    /// Turn wish: x turns about the vertical axis, z tilts the camera.
    Engine::Vector3 Aim{0, 0, 0};
    /// Degrees per unit of Aim.x / Aim.z.
    float _horizontalRotationSpeed = 6.0f;
    float _verticalRotationSpeed = 4.0f;

    Engine::Vector3 Velocity() const { return _velocity; }
    void SetVelocity(const Engine::Vector3& velocity) { _velocity = velocity; }
    bool IsJumping() const { return _isJumping; }
    /// Seconds since the player last stood on ground.
    float NotGroundedTimer() const { return _notGroundedTimer; }

    /// The ground collider touches ground.
    bool IsGrounded() const;
    /// Distance straight down to what _mapLayerMask hits, within 1000 units; infinity without a hit.
    float GetDistanceFromGround() const;

    /// One frame of movement over `dt` seconds (Update calls it with the frame time): ground,
    /// gravity, movement, rotation, ground drag, air drag, jump, limit, write to the body.
    void Step(float dt);

    void DescribeFields(Engine::FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;

private:
    Engine::Vector3 _velocity{0, 0, 0};
    bool _isJumping = false;
    float _notGroundedTimer = 0.0f;
    bool _reported = false;
};

}  // namespace Orvan::Demo
