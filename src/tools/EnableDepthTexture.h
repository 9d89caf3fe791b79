#pragma once
// Makes the main camera (else a camera on this object) keep a depth texture for the shaders that
// read it.
#include "platform/engine/Behaviour.h"

namespace Pellwick {

class EnableDepthTexture final : public Engine::Behaviour {
    ENGINE_COMPONENT(EnableDepthTexture)
public:
    void DescribeFields(Engine::FieldVisitor&) override {}

protected:
    void Awake() override;
};

}  // namespace Pellwick
