#pragma once
// A wearable hat. While it waits to be picked up its trigger is on and its waiting effect shows
// (replayed whenever it has died out) and its model turns slowly; a runner that touches it wears
// it (CharacterView's pick-up), which switches trigger and effect off.
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"

namespace Pellwick {

class HatView final : public Engine::Behaviour {
    ENGINE_COMPONENT(HatView)
public:
    /// The hat's pick-up trigger.
    Engine::Ref<Engine::Collider> Collider;
    /// Effect object active while the hat waits to be picked up.
    Engine::Ref<Engine::GameObject> WaitParticle;
    /// The hat's model (a child), turned about its up axis while the hat waits; may be empty.
    Engine::Ref<Engine::Transform> Model;
    /// Turning rate of the waiting model, degrees per second.
    float WaitSpinSpeed = 90;

    /// True while the hat waits to be picked up (its trigger is enabled).
    bool IsWaiting() const;

    void DescribeFields(Engine::FieldVisitor& v) override {
        v("Collider", Collider);
        v("WaitParticle", WaitParticle);
        v("Model", Model);
        v("WaitSpinSpeed", WaitSpinSpeed);
    }

protected:
    void Update() override;
};

/// `current` moved toward `target` by at most `maxDistance` units; exactly `target` once the rest
/// of the way is within one step.
Engine::Vector3 StepTowards(const Engine::Vector3& current, const Engine::Vector3& target, float maxDistance);
/// `current` turned toward `target` by at most `maxDegrees`; exactly `target` once within one step.
Engine::Quaternion TurnTowards(const Engine::Quaternion& current, const Engine::Quaternion& target, float maxDegrees);

}  // namespace Pellwick
