#pragma once
// The trigger under the demo player's feet: the ground it stands on is every solid collider inside
// it, except the player's own.
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/physics/Collider.h"
#include "platform/physics/TriggerExitReceiver.h"

namespace Orvan::Demo {

class GroundColliderScript final : public Engine::Behaviour, public Engine::TriggerExitReceiver {
    ENGINE_COMPONENT(GroundColliderScript)
public:
    /// True while a listed collider still exists.
    bool IsGrounded() const;
    /// The colliders touched now (destroyed ones read empty until the next contact change).
    const std::vector<Engine::Ref<Engine::Collider>>& Touching() const { return _col; }

    void DescribeFields(Engine::FieldVisitor&) override {}

protected:
    void Awake() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

private:
    /// Room for the ground touched at once, so steps on and off things allocate nothing.
    static constexpr std::size_t kTypicalContacts = 8;

    std::vector<Engine::Ref<Engine::Collider>> _col;
};

}  // namespace Orvan::Demo
