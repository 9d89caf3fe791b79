/*
 * Moves the player by a velocity kept in _velocity, which each Step changes in fixed phases and
 * then writes over the rigid body's; the body's velocity is not read back. Start fills empty
 * references from the object itself. Grounded is sampled once per step, so all phases agree on it.
 * Their order matters: the jump follows the ground drag and so is not damped by it, and the speed
 * limit comes after everything that alters the horizontal part.
 */
#include "tools/PhysicsController.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/physics/Physics.h"

namespace Orvan::Demo {

void PhysicsController::DescribeFields(Engine::FieldVisitor& v) {
    v("_canMoveInAir", _canMoveInAir);
    v("_acceleration", _acceleration);
    v("_dragOnGround", _dragOnGround);
    v("_dragInAir", _dragInAir);
    v("_maximumXZVelocity", _maximumXZVelocity);
    v("_jumpHeight", _jumpHeight);
    v("_cameraTransform", _cameraTransform);
    v("_groundCollider", _groundCollider);
    v("_mapLayerMask", _mapLayerMask);
    v("_transform", _transform);
    v("_rigidbody", _rigidbody);
    v("_absoluteForward", _absoluteForward);
    v("Jump", Jump);
    v("Movement", Movement);
    v("Aim", Aim);
    v("_horizontalRotationSpeed", _horizontalRotationSpeed);
    v("_verticalRotationSpeed", _verticalRotationSpeed);
}

void PhysicsController::Start() {
    if (!_transform) _transform = &GetGameObject().GetTransform();
    // Has to follow the line that fills _transform, whose value it borrows.
    if (!_absoluteForward) _absoluteForward = _transform;
    if (!_rigidbody) _rigidbody = GetGameObject().GetComponent<Engine::Rigidbody>();
    if (_rigidbody) {
        _rigidbody->SetFreezeRotation(true);
    } else {
        Engine::Log::Error("PhysicsController on \"" + GetGameObject().Name() + "\": _rigidbody is not set and the object has none", this);
    }
    if (!_groundCollider) Engine::Log::Error("PhysicsController on \"" + GetGameObject().Name() + "\": _groundCollider is not set", this);
}

bool PhysicsController::IsGrounded() const { return _groundCollider && _groundCollider->IsGrounded(); }

float PhysicsController::GetDistanceFromGround() const {
    const Engine::Transform& own = _transform ? *_transform : GetGameObject().GetTransform();
    Engine::RaycastHit hit;
    // The feet trigger is under the player too; ground is solid.
    if (!Engine::Physics::Raycast(own.Position(), {0, -1, 0}, hit, 1000.0f, _mapLayerMask, Engine::QueryTriggerInteraction::Ignore)) {
        // Infinity compares as farther than any finite height, so callers can test the distance
        // without a separate hit flag.
        return Engine::Physics::kInfinity;
    }
    // Measured from the transform's position, not from the feet trigger.
    return hit.distance;
}

void PhysicsController::Update() { Step(Engine::Time::DeltaTime()); }

void PhysicsController::Step(float dt) {
    Engine::Transform& own = _transform ? *_transform : GetGameObject().GetTransform();
    const bool grounded = IsGrounded();
    const Engine::Vector3 gravity = Engine::Physics::Gravity();
    const float gravityLength = glm::length(gravity);

    // 1. Ground: standing stops the fall.
    if (grounded && _velocity.y < 0.0f) {
        // Without gravity there is no down direction, and the division below would be by zero.
        if (gravityLength > 0.0f) {
            const Engine::Vector3 down = gravity / gravityLength;
            // Removes just the part along gravity: (3, -5, 1) with gravity straight down becomes
            // (3, 0, 1).
            _velocity -= down * glm::dot(_velocity, down);
        }
        _isJumping = false;
        _notGroundedTimer = 0.0f;
    }
    // 2. Gravity.
    _velocity += gravity * dt;
    if (!grounded) _notGroundedTimer += dt;
    // 3. Movement in the heading of the forward transform.
    if (grounded || _canMoveInAir) {
        Engine::Vector3 heading = (_absoluteForward ? *_absoluteForward : own).Forward();
        heading.y = 0.0f;
        // A forward pointing straight up or down flattens to almost nothing, which cannot be
        // normalised; Movement then applies along the world axes.
        const Engine::Quaternion turn = glm::length(heading) > 1e-6f ? Engine::LookRotation(glm::normalize(heading), Engine::Vectors::Up)
                                                                         : Engine::IdentityRotation();
        // At an acceleration of 60 and a dt of 0.02, a full forward wish adds 1.2 units/s.
        _velocity += (turn * Movement) * (_acceleration * dt);
    }
    // 4. Rotation: the body turns, the camera tilts.
    own.Rotate({0.0f, Aim.x * _horizontalRotationSpeed, 0.0f});
    // Like the body's turn, this is not scaled by dt: Aim is an amount per step, so 0.5 at a speed
    // of 4 tilts by 2 degrees.
    if (_cameraTransform) _cameraTransform->Rotate({Aim.z * _verticalRotationSpeed, 0.0f, 0.0f});
    // 5. Drag on the ground, all of the velocity.
    if (grounded) _velocity *= 1.0f - _dragOnGround * dt;
    // 6. Drag in the air, horizontal only.
    if (!grounded) {
        // A drag of 1 over 0.02 s keeps 0.98 of the speed; y is left out so that falls and jumps
        // follow gravity alone.
        const float keep = 1.0f - _dragInAir * dt;
        _velocity.x *= keep;
        _velocity.z *= keep;
    }
    // 7. Jump to _jumpHeight.
    if (grounded && Jump) {
        // From v² = 2gh: with a gravity of 9.81 and a height of 1.2, the push is about 4.85
        // units/s.
        _velocity.y += std::sqrt(2.0f * gravityLength * _jumpHeight);
        // Cleared only here, so a wish made in the air stays pending until the player is grounded,
        // unless the caller withdraws it.
        Jump = false;
        _isJumping = true;
    }
    // 8. Limit the horizontal speed.
    const Engine::Vector2 flat(_velocity.x, _velocity.z);
    const float speed = glm::length(flat);
    if (speed > _maximumXZVelocity && speed > 0.0f) {
        // One factor for both axes keeps the direction: (12, 0) under a limit of 8 scales by 2/3
        // to (8, 0).
        const float scale = _maximumXZVelocity / speed;
        _velocity.x *= scale;
        _velocity.z *= scale;
    }
    // 9. The body moves with it.
    if (_rigidbody) _rigidbody->SetVelocity(_velocity);
}

}  // namespace Orvan::Demo
