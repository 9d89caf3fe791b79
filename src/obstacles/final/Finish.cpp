/*
 * Turns a collider entering the finish volume into a FinalReached mark on the runner's entity,
 * which StartMeasureHeadSystem later consumes.
 */
#include "obstacles/final/Finish.h"

#include "core/CharacterView.h"
#include "core/Components.h"
#include "platform/ecs/World.h"

namespace Pellwick {

void Finish::OnTriggerEnter(Engine::Collider& other) {
    CharacterView* character = other.GetGameObject().GetComponentInParent<CharacterView>();
    if (!character) return;
    Engine::Ecs::World* world = nullptr;
    Engine::Ecs::Entity entity;
    if (!character->Entity.Unpack(world, entity)) return;  // not spawned into a live world
    // Called for its effect alone: the component carries the message, so the returned reference is
    // dropped.
    world->Get<FinalReached>(entity);
}

}  // namespace Pellwick
