#pragma once
// Spins a saw's blade about its own local axis.
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace Pellwick {

class SawBlade final : public Engine::Behaviour {
    ENGINE_COMPONENT(SawBlade)
public:
    /// The blade; turned about its local Axis every frame.
    Engine::Ref<Engine::Transform> Blade;
    /// Local axis of the spin.
    Engine::Vector3 Axis{0, 1, 0};
    /// Spin rate, degrees per second.
    float Speed = 540;

    void DescribeFields(Engine::FieldVisitor& v) override {
        v("Blade", Blade);
        v("Axis", Axis);
        v("Speed", Speed);
    }

protected:
    void Update() override;
};

}  // namespace Pellwick
