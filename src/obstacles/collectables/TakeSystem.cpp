/*
 * Finishes a pickup once Finished and Target are on its entity, paying the runner before the
 * object and entity are removed.
 */
#include "obstacles/collectables/TakeSystem.h"

#include "core/RuntimeData.h"
#include "core/StaticData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/audio/AudioPlayer.h"
#include "core/Sounds.h"

namespace Pellwick {

void TakeSystem::Run() {
    Engine::Ecs::World& world = _filter.GetWorld();
    for (Engine::Ecs::Entity e : _filter) {
        Wrappers::Collectable* collectable = _filter.Get<Wrappers::CollectableRef>(e).value.Get();
        if (collectable != nullptr) {
            Engine::Audio::PlayEffect(Sounds::CollectableTaken);
            if (Engine::GameObject* effect = _staticData->TakeEffect.Get()) {
                _runtimeData->Effects.Take(*effect, collectable->GetTransform().Position(), Engine::IdentityRotation());
            }
            Engine::Ecs::World* runnerWorld = nullptr;
            Engine::Ecs::Entity runner;
            // If the runner's entity is gone the IQ is dropped, but the pickup is still used up.
            if (_filter.Get<Target>(e).value.Unpack(runnerWorld, runner)) {
                // Adds instead of assigning, so pickups worth 5 and -2 in one pass raise the
                // request by 3.
                runnerWorld->Get<UpdateAmount>(runner).value += collectable->IQ;
            }
            if (collectable->AutoDestroy) Engine::Destroy(collectable->GetGameObject());
        }
        // Runs even when the object is kept, which leaves its handle dead and later touches
        // ignored.
        world.DestroyEntity(e);
    }
}

}  // namespace Pellwick
