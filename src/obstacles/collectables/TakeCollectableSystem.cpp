/*
 * Consumes each pending touch and decides whether the pickup flies or is credited at once. Target
 * is set on both paths, since TakeSystem needs it to find the runner.
 */
#include "obstacles/collectables/TakeCollectableSystem.h"

#include "core/CharacterView.h"
#include "core/StaticData.h"
#include "platform/engine/GameObject.h"

namespace Pellwick {

void TakeCollectableSystem::Run() {
    Engine::Ecs::World& world = *_world;
    for (Engine::Ecs::Entity e : _filter) {
        Wrappers::Collectable* collectable = _filter.Get<Wrappers::CollectableRef>(e).value.Get();
        if (collectable == nullptr) {
            // Its object went away with the touch still pending; nothing is left to take.
            world.DestroyEntity(e);
            continue;
        }
        const Engine::Collider* other = _filter.Get<Wrappers::TriggerEnter>(e).other.Get();
        // A touch whose collider is gone or has no runner above it only loses its TriggerEnter, so
        // the pickup can be touched again.
        const CharacterView* view = other != nullptr ? other->GetGameObject().GetComponentInParent<CharacterView>() : nullptr;
        if (view != nullptr) {
            world.Get<Target>(e).value = view->Entity;
            if (collectable->FlyToCharacter) {
                if (Engine::Collider* trigger = collectable->Trigger.Get()) trigger->SetEnabled(false);
                world.Get<TransformRef>(e).value = &collectable->GetTransform();
                // Moving also takes the entity out of this system's filter, so a later touch
                // cannot retarget a pickup in flight.
                world.Get<Moving>(e).Speed = _staticData->CollectableSpeed;
                world.Get<FinishRadius>(e).value = kCollectableFinishRadius;
            } else {
                // Called for its side effect: Get adds the component, and its value is not needed.
                world.Get<Finished>(e);
            }
        }
        world.Del<Wrappers::TriggerEnter>(e);
    }
}

}  // namespace Pellwick
