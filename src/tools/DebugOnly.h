#pragma once
// Marks an object that exists only in development builds: elsewhere it switches itself off before
// its first frame is drawn.
#include "platform/engine/Behaviour.h"

namespace Pellwick {

class DebugOnly final : public Engine::Behaviour {
    ENGINE_COMPONENT(DebugOnly)
public:
    void DescribeFields(Engine::FieldVisitor&) override {}

protected:
    void Start() override;
};

}  // namespace Pellwick
