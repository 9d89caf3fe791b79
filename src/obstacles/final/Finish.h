#pragma once
// The finish line: a trigger volume that marks the runner crossing it with FinalReached. Whether
// that ends the run is for StartMeasureHeadSystem to decide (only the player, only while playing).
#include "platform/engine/Behaviour.h"
#include "platform/physics/Collider.h"

namespace Pellwick {

class Finish final : public Engine::Behaviour {
    ENGINE_COMPONENT(Finish)
public:
    void DescribeFields(Engine::FieldVisitor&) override {}

protected:
    /// The nearest CharacterView on the collider's object or its ancestors gets FinalReached on
    /// its entity; anything else is ignored.
    void OnTriggerEnter(Engine::Collider& other) override;
};

}  // namespace Pellwick
