/*
 * Eases each worn hat toward its runner's head by limited steps, so the hat lags behind a quick
 * move instead of snapping to it.
 */
#include "obstacles/hats/SyncHatPositionSystem.h"

#include "core/CharacterView.h"
#include "core/StaticData.h"
#include "platform/engine/Time.h"

namespace Pellwick {

void SyncHatPositionSystem::Run() {
    const float dt = Engine::Time::DeltaTime();
    const float maxMove = dt * _staticData->HatSpeed;
    const float maxTurn = dt * _staticData->HatRotationSpeed;
    Engine::Ecs::World& world = _filter.GetWorld();
    for (Engine::Ecs::Entity e : _filter) {
        CharacterView* view = _filter.Get<CharacterRef>(e).value.Get();
        HatView* hat = _filter.Get<Hat>(e).view.Get();
        // HatPosition is required even for a cut head, because the rotation below is read from it.
        if (view == nullptr || hat == nullptr || !view->HatPosition) continue;

        const Engine::Transform* anchor = view->HatPosition.Get();
        if (world.Has<HeadCutted>(e)) {
            // A cut whose anchor is empty falls back to HatPosition.
            if (const Engine::Transform* cut = world.Get<HeadCutted>(e).NewHatPosition.Get()) anchor = cut;
        }
        Engine::Transform& t = hat->GetTransform();
        // After a cut only the position comes from the new anchor.
        t.SetPositionAndRotation(StepTowards(t.Position(), anchor->Position(), maxMove),
                                 TurnTowards(t.Rotation(), view->HatPosition->Rotation(), maxTurn));
    }
}

}  // namespace Pellwick
