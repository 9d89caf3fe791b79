#pragma once
// Sets an object moving along its own spline the first time a character enters this trigger.
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/physics/PrimitiveColliders.h"
#include "platform/spline/SplineComponents.h"

namespace Pellwick {

class SplineFollowerTrigger final : public Engine::Behaviour {
    ENGINE_COMPONENT(SplineFollowerTrigger)
public:
    /// Its own trigger volume (taken from its object and made a trigger when left empty).
    Engine::Ref<Engine::BoxCollider> BoxCollider;
    /// The object to set moving.
    Engine::Ref<Engine::SplineFollower> SplineFollower;
    /// Follow speed given to the follower, units per second.
    float Speed = 5;

    void DescribeFields(Engine::FieldVisitor& v) override {
        v("BoxCollider", BoxCollider);
        v("SplineFollower", SplineFollower);
        v("Speed", Speed);
    }

protected:
    /// Fills an empty BoxCollider from its own object and makes it a trigger.
    void Awake() override;
    /// A character entering starts the follower and disarms the trigger.
    void OnTriggerEnter(Engine::Collider& other) override;
};

}  // namespace Pellwick
