/*
 * Consumes SpawnCharacterEvent entities and builds one character for each that names a usable
 * template. The view and its entity point at each other: the view keeps a handle to the entity,
 * and the entity's CharacterRef and TransformRef lead back to the view. A player request also goes
 * through RuntimeData.Player, which tells this system whom to replace and other code who the
 * current player is. Other characters only play their spawn animation.
 */
#include "game/SpawnCharacterSystem.h"

#include "core/CharacterView.h"
#include "core/RuntimeData.h"
#include "core/SceneData.h"
#include "core/StaticData.h"
#include "obstacles/saws/HeadCutStock.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TemplateCopy.h"

namespace Pellwick {

void SpawnCharacterSystem::Run() {
    Engine::Ecs::World& world = *_world;
    for (Engine::Ecs::Entity request : _filter) {
        // Taken by value, because the entity that holds the event is destroyed on the next line
        // while its fields are needed to the end of the loop body.
        const SpawnCharacterEvent spawn = _filter.Get<SpawnCharacterEvent>(request);
        // Destroyed before the checks, so a request that fails is dropped with its error and not
        // tried again on the next pass.
        world.DestroyEntity(request);

        const auto& characters = _staticData->Characters;
        CharacterView* skin = spawn.CharacterIndex >= 0 && static_cast<std::size_t>(spawn.CharacterIndex) < characters.size()
                                  ? characters[static_cast<std::size_t>(spawn.CharacterIndex)].Get()
                                  : nullptr;
        if (!skin) {
            Engine::Log::Error("SpawnCharacterSystem: no character template for skin " + std::to_string(spawn.CharacterIndex) +
                               " (StaticData.Characters holds " + std::to_string(characters.size()) + ")");
            continue;
        }
        const Engine::Transform* at = _sceneData->SpawnPosition.Get();
        const Engine::Vector3 position = at ? at->Position() : Engine::Vectors::Zero;
        const Engine::Quaternion rotation = at ? at->Rotation() : Engine::IdentityRotation();
        CharacterView* view = Engine::Instantiate(*skin, nullptr, position, rotation);
        if (!view) continue;

        const Engine::Ecs::Entity entity = world.NewEntity();
        view->Entity = world.Handle(entity);
        world.Get<CharacterRef>(entity).value = view;
        // Needs the copy already standing at the spawn position, since it looks for the route
        // beneath the character.
        view->DetectSplineUnder();
        TransformRef& transformRef = world.Get<TransformRef>(entity);
        transformRef.value = &view->GetTransform();
        transformRef.rotationRoot = view->Root;
        world.Get<Taken>(entity).value = 1;
        // The character starts with an update that changes nothing and skips its animation.
        // MenuScreen later adds its start bonus to this same component.
        UpdateAmount& amount = world.Get<UpdateAmount>(entity);
        amount.value = 0;
        amount.skipAnimation = true;
        view->RouteIndex = spawn.RouteIndex;
        view->CharacterIndex = spawn.CharacterIndex;

        if (spawn.isPlayer) {
            // The old player goes before RuntimeData.Player is overwritten below, as that
            // reference is the way to find it. Its entity may already be gone, in which case
            // Unpack fails and just the game object is destroyed.
            if (CharacterView* previous = _runtimeData->Player.Get()) {
                Engine::Ecs::Entity old;
                if (previous->Entity.Unpack(old)) world.DestroyEntity(old);
                Engine::Destroy(previous->GetGameObject());
            }
            world.Get<Player>(entity);
            if (Engine::VirtualCamera* camera = _sceneData->VirtualCamera.Get()) {
                camera->Follow = &view->GetTransform();
                camera->LookAt = &view->GetTransform();
            }
            _runtimeData->Player = view;
            // The stock of head cuts is sized by the saws in the level, so it is prepared for the
            // player alone.
            if (const Engine::Scene* level = _sceneData->GetGameObject().GetScene()) PrepareHeadCuts(world, entity, *view, CountSaws(*level));
        } else {
            view->SpawnAnimation();
        }
    }
}

}  // namespace Pellwick
