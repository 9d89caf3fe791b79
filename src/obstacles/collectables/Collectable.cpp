/*
 * Ties a pickup object to an entity: a routine begun in Start creates the entity a frame later, a
 * runner's touch is recorded on it, and destroying the object removes it. The Entity handle links
 * these steps, and each use unpacks it first because the entity may be gone.
 */
#include "obstacles/collectables/Collectable.h"

#include "core/CharacterView.h"
#include "core/Components.h"
#include "platform/ecs/World.h"
#include "platform/engine/Log.h"
#include "platform/engine/Service.h"

namespace Pellwick::Wrappers {

void Collectable::Awake() {
    if (!Trigger) Trigger = GetGameObject().GetComponent<Engine::Collider>();
}

void Collectable::Start() { StartRoutine(Register()); }

Engine::Routine Collectable::Register() {
    co_await Engine::NextFrame();
    Engine::Ecs::World* world = Engine::Service<Engine::Ecs::World>::Get();
    if (world == nullptr) {
        Engine::Log::Error("Collectable: no entity world (no running level); it cannot be taken", this);
        co_return;
    }
    const Engine::Ecs::Entity entity = world->NewEntity();
    world->Get<CollectableRef>(entity).value = this;
    Entity = world->Handle(entity);
}

void Collectable::OnTriggerEnter(Engine::Collider& other) {
    // The search goes up through the parents, so a collider on a runner's limb counts as the
    // runner.
    if (other.GetGameObject().GetComponentInParent<CharacterView>() == nullptr) return;
    Engine::Ecs::World* world = nullptr;
    Engine::Ecs::Entity entity;
    // Stops touches that come before registration or after the entity was destroyed, so the object
    // switches below stay untouched too.
    if (!Entity.Unpack(world, entity)) return;
    world->Get<TriggerEnter>(entity).other = &other;
    for (const auto& object : EnableOnCollision) {
        if (Engine::GameObject* o = object.Get()) o->SetActive(true);
    }
    for (const auto& object : DisableOnCollision) {
        if (Engine::GameObject* o = object.Get()) o->SetActive(false);
    }
}

void Collectable::OnDestroy() {
    Engine::Ecs::World* world = nullptr;
    Engine::Ecs::Entity entity;
    if (Entity.Unpack(world, entity)) world->DestroyEntity(entity);
}

}  // namespace Pellwick::Wrappers
