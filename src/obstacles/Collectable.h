#pragma once
// A pickup along the route that changes the IQ of the runner that touches it. Data only for now:
// registering with the world and reacting to touches come with the collectable systems.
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
    /// The collectable's own entity, made when it starts.
    Engine::Ecs::EntityHandle Entity;
    /// Its trigger volume; disabled when it starts to fly.
    Engine::Ref<Engine::Collider> Trigger;
    /// IQ added to the runner that takes it (may be negative).
    std::int32_t IQ = 1;
    /// Fly to the runner before it is taken.
    bool FlyToCharacter = true;
    /// Destroy the object when taken.
    bool AutoDestroy = true;
    /// Activated / deactivated at the runner's first touch.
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
};

}  // namespace Pellwick::Wrappers
