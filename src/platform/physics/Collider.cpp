/*
 * Ties a collider's life to a physics world: activation registers it with the home world of its
 * game object, and deactivation or destruction takes it out again. While it is registered, setters
 * mark the world as changed.
 */
#include "platform/physics/Collider.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace Engine {

Collider::Collider() = default;

Collider::~Collider() {
    if (world_) world_->RemoveCollider(*this);
}

void Collider::SetTrigger(bool trigger) {
    isTrigger_ = trigger;
    MarkChanged();
}

void Collider::SetCenter(const Vector3& center) {
    center_ = center;
    MarkChanged();
}

Rigidbody* Collider::AttachedRigidbody() const {
    // Once placed, the owner found at the last sync is the answer, null included; the walk below
    // serves colliders not yet placed.
    if (world_ && placed_) return body_;
    // Starts at the collider's own object, and passes over inactive or disabled bodies to look
    // further up.
    for (const Transform* t = &GetTransform(); t; t = t->Parent()) {
        if (auto* body = t->GetGameObject().GetComponent<Rigidbody>(); body && body->IsActiveAndEnabled()) return body;
    }
    return nullptr;
}

std::string Collider::ToString() const { return GetGameObject().Name() + " (" + TypeName() + ")"; }

void Collider::DescribeFields(FieldVisitor& visitor) {
    visitor("Center", center_);
    visitor("IsTrigger", isTrigger_);
    visitor("Enabled", enabled_);
}

void Collider::OnActivated() { Physics::HomeWorld(GetGameObject()).AddCollider(*this); }

void Collider::OnDeactivated() {
    if (world_) world_->RemoveCollider(*this);
}

void Collider::MarkChanged() {
    if (world_) world_->MarkDirty();
}

}  // namespace Engine
