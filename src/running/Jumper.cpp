/*
 * Turns a trigger contact into a Jump component on the character's entity; the search covers
 * parents, so the collider may sit on a child object.
 */
#include "running/Jumper.h"

#include "core/CharacterView.h"
#include "core/Components.h"
#include "platform/ecs/World.h"
#include "platform/physics/Collider.h"

namespace Pellwick {

void Jumper::OnTriggerEnter(Engine::Collider& other) {
    CharacterView* character = other.GetGameObject().GetComponentInParent<CharacterView>();
    if (character == nullptr) return;
    Engine::Ecs::World* world = nullptr;
    Engine::Ecs::Entity entity;
    if (!character->Entity.Unpack(world, entity)) return;
    // Get adds Jump when it is absent; otherwise this pad replaces the earlier one.
    world->Get<Jump>(entity).Jumper = this;
}

}  // namespace Pellwick
