#pragma once
// Turns its object about the world's up axis at a steady rate.
#include "platform/engine/Behaviour.h"

namespace Pellwick {

class EarthSpinScript final : public Engine::Behaviour {
    ENGINE_COMPONENT(EarthSpinScript)
public:
    /// Degrees per second.
    float speed = 10.0f;

    void DescribeFields(Engine::FieldVisitor& v) override { v("speed", speed); }

protected:
    void Update() override;
};

}  // namespace Pellwick
