/*
 * Wraps a Bullet rigid body whose compound shape holds the attached colliders. Bullet places a
 * body by its centre of mass, the engine by the object's position, so centerOfMass_ is subtracted
 * from child poses and converted for in PushPose and PullPose. Adding, moving or removing a child
 * sets massDirty_, and UpdateMassProperties then recomputes centre and inertia and re-places the
 * children. PushPose carries the object's pose into Bullet, and PullPose brings the simulated one
 * back. children_ and the compound must stay in the same order, since childIndex_ indexes both.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

namespace Engine {

using Detail::FromBt;
using Detail::ToBt;

namespace {
// Bullet reads mass 0 as immovable, so a dynamic body needs a mass above zero.
constexpr float kMinMass = 1e-7f;
}

// The body gets no motion state, so poses pass only through PushPose and PullPose. The inertia of
// 1 is provisional until UpdateMassProperties runs. Bullet keeps a raw pointer to the compound,
// which is why compound_ is declared before body_ and so destroyed after it.
Rigidbody::Rigidbody() : compound_(std::make_unique<btCompoundShape>(true, 0)) {
    btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, compound_.get(), btVector3(1, 1, 1));
    body_ = std::make_unique<btRigidBody>(info);
    // Lets code that is handed the bare Bullet object find its way back to this Rigidbody; the
    // user index tells what kind of object the pointer refers to.
    body_->setUserPointer(this);
    body_->setUserIndex(Detail::kBodyObject);
}

// The world lists bodies by raw pointer, so a body still registered has to leave before its
// members go.
Rigidbody::~Rigidbody() {
    if (world_) world_->RemoveBody(*this);
}

// Outside a world only the flag is set. Inside one, inertia is recomputed at once from the
// children as last placed.
void Rigidbody::SetMass(float mass) {
    mass_ = std::max(kMinMass, mass);
    massDirty_ = true;
    if (world_) UpdateMassProperties();
}

void Rigidbody::SetUseGravity(bool useGravity) {
    useGravity_ = useGravity;
    ApplyFlags();
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    if (!world_) return;
    // Bullet files bodies as static or moving when they are added, so switching re-adds.
    world_->RemoveBodyFromBullet(*this);
    // The new mass (0 for kinematic) and the flags must be on the body before it is added again,
    // because Bullet sorts it by them.
    massDirty_ = true;
    UpdateMassProperties();
    world_->AddBodyToBullet(*this);
    // Adding a body can make Bullet overwrite its gravity, so the body's own settings are applied
    // once more.
    ApplyFlags();
    world_->MarkDirty();
}

void Rigidbody::SetConstraints(std::int32_t constraints) {
    constraints_ = constraints;
    ApplyFlags();
}

// Releasing clears all three rotation bits, including one set singly through SetConstraints;
// position bits stay. With bits 2 and 32 set (34), freezing gives 114 and releasing then gives 2.
void Rigidbody::SetFreezeRotation(bool freeze) {
    SetConstraints(freeze ? (constraints_ | RigidbodyConstraints::FreezeRotation)
                          : (constraints_ & ~RigidbodyConstraints::FreezeRotation));
}

Vector3 Rigidbody::Velocity() const { return FromBt(body_->getLinearVelocity()); }

void Rigidbody::SetVelocity(const Vector3& velocity) {
    body_->setLinearVelocity(ToBt(velocity));
    // Bullet does not wake a body when its velocity is set; a sleeping one would keep the value
    // without moving.
    if (world_ && IsDynamic()) body_->activate(true);
}

Vector3 Rigidbody::AngularVelocity() const { return FromBt(body_->getAngularVelocity()); }

void Rigidbody::SetAngularVelocity(const Vector3& velocity) {
    body_->setAngularVelocity(ToBt(velocity));
    if (world_ && IsDynamic()) body_->activate(true);
}

// CenterOfMass() and WorldCenterOfMass() answer with the new value at once; the compound's child
// offsets follow when UpdateMassProperties next runs.
void Rigidbody::SetCenterOfMass(const Vector3& local) {
    customCenterOfMass_ = true;
    centerOfMass_ = local;
    massDirty_ = true;
    if (world_) world_->MarkDirty();
}

void Rigidbody::ResetCenterOfMass() {
    customCenterOfMass_ = false;
    massDirty_ = true;
    if (!world_) return;
    // The colliders must be in place (and at their current poses) before they can be weighed.
    world_->SyncTransforms();
}

// Reads the transform, not the Bullet body, so a pose written since the last step already counts.
// The object's scale is not applied: at (10, 0, 0), turned 180 degrees about Y, a local centre of
// (1, 0, 0) lies at (9, 0, 0).
Vector3 Rigidbody::WorldCenterOfMass() const {
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * centerOfMass_;
}

// The body is woken first, since Bullet does not move a sleeping one. Modes that ignore mass
// multiply by it beforehand to cancel Bullet's division: with mass 2, an acceleration of 3 is
// applied as force 6.
void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!world_ || isKinematic_) return;
    body_->activate(true);
    switch (mode) {
        case ForceMode::Force: body_->applyCentralForce(ToBt(force)); break;
        case ForceMode::Acceleration: body_->applyCentralForce(ToBt(force * mass_)); break;
        case ForceMode::Impulse: body_->applyCentralImpulse(ToBt(force)); break;
        case ForceMode::VelocityChange: body_->applyCentralImpulse(ToBt(force * mass_)); break;
    }
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    if (!world_ || isKinematic_) return;
    body_->activate(true);
    // Bullet expects the lever arm from the centre of mass in world axes, not a world position.
    const btVector3 arm = ToBt(position) - body_->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force: body_->applyForce(ToBt(force), arm); break;
        case ForceMode::Acceleration: body_->applyForce(ToBt(force * mass_), arm); break;
        case ForceMode::Impulse: body_->applyImpulse(ToBt(force), arm); break;
        case ForceMode::VelocityChange: body_->applyImpulse(ToBt(force * mass_), arm); break;
    }
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (!world_ || isKinematic_) return;
    body_->activate(true);
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force: body_->applyTorque(t); break;
        // Inverting the world inverse inertia gives back the inertia tensor, which turns an
        // angular acceleration into the torque that causes it.
        case ForceMode::Acceleration: body_->applyTorque(body_->getInvInertiaTensorWorld().inverse() * t); break;
        case ForceMode::Impulse: body_->applyTorqueImpulse(t); break;
        case ForceMode::VelocityChange:
            // Writing the velocity directly bypasses the angular factor that Bullet applies to
            // torques, so it is multiplied in here to keep frozen axes still.
            body_->setAngularVelocity(body_->getAngularVelocity() + t * body_->getAngularFactor());
            break;
    }
}

// Only the transform is written; the Bullet body follows when PushPose next runs.
void Rigidbody::MovePosition(const Vector3& position) { GetTransform().SetPosition(position); }

void Rigidbody::MoveRotation(const Quaternion& rotation) { GetTransform().SetRotation(rotation); }

// ApplyFlags holds kinematic bodies in DISABLE_DEACTIVATION, so they do not report as sleeping.
bool Rigidbody::IsSleeping() const { return body_->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::WakeUp() {
    if (IsDynamic()) body_->activate(true);
}

// Velocities are cleared because Bullet keeps them during sleep, and the body would resume its old
// motion on waking.
void Rigidbody::Sleep() {
    if (!IsDynamic()) return;
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::DescribeFields(FieldVisitor& visitor) {
    visitor("Mass", mass_);
    visitor("Drag", drag_);
    visitor("AngularDrag", angularDrag_);
    visitor("UseGravity", useGravity_);
    visitor("IsKinematic", isKinematic_);
    visitor("Constraints", constraints_);
}

void Rigidbody::OnActivated() {
    Physics::HomeWorld(GetGameObject()).AddBody(*this);
    Physics::BumpBodyGeneration();
}

void Rigidbody::OnDeactivated() {
    if (world_) world_->RemoveBody(*this);
    Physics::BumpBodyGeneration();
}

// addChildShape appends, so the size of children_ before the push is the index in both lists. The
// pose is stored without the centre-of-mass shift, so that UpdateMassProperties can apply a new
// centre later. The compound keeps only a raw shape pointer: the shape must stay alive until
// RemoveChild.
void Rigidbody::AddChild(Collider& collider, const Vector3& position, const Quaternion& rotation) {
    collider.childIndex_ = static_cast<int>(children_.size());
    children_.push_back(&collider);
    compound_->addChildShape(ToBt(position - centerOfMass_, rotation), collider.shape_.get());
    collider.posePosition_ = position;
    collider.poseRotation_ = rotation;
    massDirty_ = true;
}

void Rigidbody::RemoveChild(Collider& collider) {
    const int index = collider.childIndex_;
    // A removed collider has index -1, so removing it again does nothing.
    if (index < 0 || index >= static_cast<int>(children_.size())) return;
    // Bullet moves the last child into the freed slot; mirror that.
    compound_->removeChildShapeByIndex(index);
    children_[static_cast<std::size_t>(index)] = children_.back();
    // Removing the first of A, B, C puts C in slot 0 with index 0. If the removed collider is
    // itself the last, this line writes its own index, so the reset to -1 has to come afterwards.
    children_[static_cast<std::size_t>(index)]->childIndex_ = index;
    children_.pop_back();
    collider.childIndex_ = -1;
    massDirty_ = true;
}

// The collider must already be a child, as its index is not checked here. The final argument makes
// Bullet refresh the compound's bounds at once.
void Rigidbody::UpdateChild(Collider& collider, const Vector3& position, const Quaternion& rotation) {
    collider.posePosition_ = position;
    collider.poseRotation_ = rotation;
    compound_->updateChildTransform(collider.childIndex_, ToBt(position - centerOfMass_, rotation), true);
    massDirty_ = true;
}

// Works in two passes, because each part's inertia needs the final centre of mass. A centre set by
// hand is kept, and only the inertia about it is recomputed. Child shapes and their stored poses
// must be current before the call.
void Rigidbody::UpdateMassProperties() {
    // Mass is spread over the colliders by volume; each one's centroid in the body frame weighs in.
    float totalVolume = 0.0f;
    Vector3 weighted(0);
    Vector3 mean(0);
    for (const Collider* c : children_) {
        const Vector3 centroid = c->posePosition_ + c->poseRotation_ * c->massCentroid_;
        totalVolume += c->massVolume_;
        weighted += centroid * c->massVolume_;
        mean += centroid;
    }
    if (!customCenterOfMass_) {
        if (totalVolume > 0.0f) {
            // Volume 1 at x = 0 and volume 3 at x = 4 put the centre at 12 / 4 = 3.
            centerOfMass_ = weighted / totalVolume;
        } else {
            // Without any volume, each centroid counts equally; without children, the centre is
            // the object's position.
            centerOfMass_ = children_.empty() ? Vector3(0) : mean / static_cast<float>(children_.size());
        }
    }

    // Inertia: each part's own (about its centre) moved to the centre of mass; the diagonal in the
    // object's axes is what Bullet keeps.
    glm::mat3 inertia(0.0f);
    for (const Collider* c : children_) {
        // With mass 8, volumes 1 and 3 get 2 and 6; if no part has volume, the mass is split
        // evenly.
        const float share = totalVolume > 0.0f ? c->massVolume_ / totalVolume : 1.0f / static_cast<float>(children_.size());
        const float m = mass_ * share;
        btVector3 local(0, 0, 0);
        c->shape_->calculateLocalInertia(m, local);
        const glm::mat3 r = glm::mat3_cast(c->poseRotation_);
        const glm::mat3 own = r * glm::mat3(Vector3(local.x(), 0, 0), Vector3(0, local.y(), 0), Vector3(0, 0, local.z())) *
                              glm::transpose(r);
        const Vector3 d = c->posePosition_ + c->poseRotation_ * c->massCentroid_ - centerOfMass_;
        // Parallel axis theorem: mass 2 at offset (-3, 0, 0) adds nothing about X and 2 x 9 = 18
        // about Y and about Z.
        inertia += own + m * (glm::dot(d, d) * glm::mat3(1.0f) - glm::outerProduct(d, d));
    }
    btVector3 diagonal(inertia[0][0], inertia[1][1], inertia[2][2]);
    if (children_.empty()) diagonal = btVector3(1, 1, 1) * (mass_ / 6.0f);  // a unit cube
    // Bullet takes a zero inertia component as unable to turn about that axis, so each one is kept
    // above zero. The floor grows with mass: 1e-6 at mass 1, and a fixed 1e-9 below mass 0.001.
    const btScalar floor = std::max(1e-9f, mass_ * 1e-6f);
    diagonal.setMax(btVector3(floor, floor, floor));

    // The centre may have moved, so every child is shifted against it again. Bounds are left alone
    // in the loop and recomputed once after it.
    for (std::size_t i = 0; i < children_.size(); ++i) {
        const Collider* c = children_[i];
        compound_->updateChildTransform(static_cast<int>(i), ToBt(c->posePosition_ - centerOfMass_, c->poseRotation_), false);
    }
    compound_->recalculateLocalAabb();

    if (IsDynamic()) {
        body_->setMassProps(mass_, diagonal);
    } else {
        // Mass 0 is how Bullet expects a kinematic body: contacts cannot push it.
        body_->setMassProps(0, btVector3(0, 0, 0));
    }
    body_->updateInertiaTensor();
    // Bullet stores gravity as a force, already multiplied by mass, so it has to be set again
    // after a mass change.
    ApplyFlags();
    massDirty_ = false;
}

// syncPosition_ and syncRotation_ must hold the object's current pose before this is called. The
// target's origin is the centre of mass in world space.
void Rigidbody::PushPose(bool force) {
    const btTransform target = ToBt(syncPosition_ + syncRotation_ * centerOfMass_, syncRotation_);
    if (isKinematic_) {
        // Bullet derives the kinematic body's velocity from the previous pose, so it pushes.
        body_->setWorldTransform(target);
        // Setting the previous pose as well leaves no difference to derive a velocity from, so a
        // forced push places the body instead of sweeping it.
        if (force) body_->setInterpolationWorldTransform(target);
    } else {
        // Exact comparison is enough, since PullPose records the values the transform returns. An
        // unmoved body is left to the simulation unless forced, and a forced push without a move
        // does not wake it.
        const bool moved = syncPosition_ != writtenPosition_ || syncRotation_ != writtenRotation_;
        if (!moved && !force) return;
        body_->setWorldTransform(target);
        body_->setInterpolationWorldTransform(target);
        if (moved) body_->activate(true);
        writtenPosition_ = syncPosition_;
        writtenRotation_ = syncRotation_;
    }
}

// Undoes the centre-of-mass shift of PushPose: an unrotated body at (5, 2, 0) with local centre
// (0, 1, 0) puts the object at (5, 1, 0).
void Rigidbody::PullPose() {
    const btTransform& t = body_->getWorldTransform();
    const Quaternion rotation = FromBt(t.getRotation());
    const Vector3 position = FromBt(t.getOrigin()) - rotation * centerOfMass_;
    Transform& transform = GetTransform();
    transform.SetPositionAndRotation(position, rotation);
    // Read back, so that the next sync compares like with like and sees no move by game code.
    writtenPosition_ = transform.Position();
    writtenRotation_ = transform.Rotation();
}

// Derives the Bullet state afresh from isKinematic_, useGravity_ and constraints_, so it can be
// repeated at any time, in or out of a world.
void Rigidbody::ApplyFlags() {
    int flags = body_->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (isKinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body_->setCollisionFlags(flags);
    if (isKinematic_) {
        // A resting kinematic body must not fall asleep, or Bullet would stop tracking its moves.
        // The forced call is needed to leave this state again, as setActivationState refuses to. A
        // dynamic body in another state keeps it, so one that sleeps is not woken here.
        body_->forceActivationState(DISABLE_DEACTIVATION);
    } else if (body_->getActivationState() == DISABLE_DEACTIVATION) {
        body_->forceActivationState(ACTIVE_TAG);
    }

    int bodyFlags = body_->getFlags();
    // With this flag set, Bullet does not put the world's gravity on the body when it is added or
    // when world gravity changes.
    bodyFlags = useGravity_ ? (bodyFlags & ~BT_DISABLE_WORLD_GRAVITY) : (bodyFlags | BT_DISABLE_WORLD_GRAVITY);
    body_->setFlags(bodyFlags);
    body_->setGravity(useGravity_ && !isKinematic_ ? ToBt(Physics::Gravity()) : btVector3(0, 0, 0));

    // A factor of 0 cancels forces and impulses along or about that world axis; FreezePositionY
    // alone gives the linear factor (1, 0, 1).
    auto axis = [this](std::int32_t bit) { return (constraints_ & bit) ? 0.0f : 1.0f; };
    body_->setLinearFactor(btVector3(axis(RigidbodyConstraints::FreezePositionX), axis(RigidbodyConstraints::FreezePositionY),
                                     axis(RigidbodyConstraints::FreezePositionZ)));
    body_->setAngularFactor(btVector3(axis(RigidbodyConstraints::FreezeRotationX), axis(RigidbodyConstraints::FreezeRotationY),
                                      axis(RigidbodyConstraints::FreezeRotationZ)));
}

// Solving (1 - d)^dt = 1 - drag x dt gives d = 1 - keep^(1 / dt). For drag 1 and dt 0.02, keep is
// 0.98 and d about 0.636. The result depends on dt, which must be above zero, and the drag setters
// only store their value, so this has to run again after either changes.
void Rigidbody::ApplyDamping(float dt) {
    // Bullet scales velocity by (1 - d)^dt per step; the engine rule is a factor of 1 - drag x dt.
    auto toBullet = [dt](float drag) {
        const float keep = std::max(0.0f, 1.0f - drag * dt);
        // Once drag x dt reaches 1 (drag 50 at dt 0.02), the velocity is damped away completely
        // within the step.
        return keep <= 0.0f ? 1.0f : 1.0f - std::pow(keep, 1.0f / dt);
    };
    body_->setDamping(toBullet(drag_), toBullet(angularDrag_));
}

}  // namespace Engine
