#pragma once
// A wearable hat. While it waits to be picked up its trigger is on and its waiting effect shows;
// a runner that touches it wears it (CharacterView's pick-up), which switches both off.
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/physics/Collider.h"

namespace Pellwick {

class HatView final : public Engine::Behaviour {
    ENGINE_COMPONENT(HatView)
public:
    /// The hat's pick-up trigger.
    Engine::Ref<Engine::Collider> Collider;
    /// Effect object active while the hat waits to be picked up.
    Engine::Ref<Engine::GameObject> WaitParticle;

    void DescribeFields(Engine::FieldVisitor& v) override {
        v("Collider", Collider);
        v("WaitParticle", WaitParticle);
    }
};

}  // namespace Pellwick
