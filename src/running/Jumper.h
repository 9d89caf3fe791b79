#pragma once
// A jump pad: a character entering its trigger is marked for a jump to Finish.
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace Pellwick {

class Jumper final : public Engine::Behaviour {
    ENGINE_COMPONENT(Jumper)
public:
    /// The landing point of the jump.
    Engine::Ref<Engine::Transform> Finish;

    void DescribeFields(Engine::FieldVisitor& v) override { v("Finish", Finish); }

protected:
    /// Marks the entering character's entity with Jump (this pad); stays armed.
    void OnTriggerEnter(Engine::Collider& other) override;
};

}  // namespace Pellwick
