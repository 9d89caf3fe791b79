#pragma once
// A pickup along the route that changes the IQ of the runner that touches it. It registers an
// entity of its own one frame after it starts; a touch by a runner is written onto that entity
// (TriggerEnter) for TakeCollectableSystem, which sends it flying to the runner or credits it.
#include <cstdint>
#include <vector>

#include "platform/ecs/Entity.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/physics/Collider.h"

namespace Pellwick::Wrappers {

class Collectable final : public Engine::Behaviour {
    ENGINE_COMPONENT(Collectable)
public:
    /// The collectable's own entity, made one frame after it starts; dead once it was taken.
    Engine::Ecs::EntityHandle Entity;
    /// Its trigger volume; disabled when it starts to fly (its own collider when not set).
    Engine::Ref<Engine::Collider> Trigger;
    /// IQ added to the runner that takes it (may be negative).
    std::int32_t IQ = 1;
    /// Fly to the runner before it is taken.
    bool FlyToCharacter = true;
    /// Destroy the object when taken.
    bool AutoDestroy = true;
    /// Activated / deactivated at the runner's first touch, in array order.
    std::vector<Engine::Ref<Engine::GameObject>> EnableOnCollision;
    std::vector<Engine::Ref<Engine::GameObject>> DisableOnCollision;

    void DescribeFields(Engine::FieldVisitor& v) override {
        v("Trigger", Trigger);
        v("IQ", IQ);
        v("FlyToCharacter", FlyToCharacter);
        v("AutoDestroy", AutoDestroy);
        v("EnableOnCollision", EnableOnCollision);
        v("DisableOnCollision", DisableOnCollision);
    }

protected:
    void Awake() override;
    /// Starts the registering routine.
    void Start() override;
    /// A runner's touch on a registered collectable: TriggerEnter on its entity, then the
    /// EnableOnCollision / DisableOnCollision switches. Anything else is ignored.
    void OnTriggerEnter(Engine::Collider& other) override;
    /// An object destroyed before it was taken takes its entity along (no dangling reference).
    void OnDestroy() override;

private:
    /// Waits one frame, then creates the entity with CollectableRef in the world of the world slot.
    Engine::Routine Register();
};

}  // namespace Pellwick::Wrappers
