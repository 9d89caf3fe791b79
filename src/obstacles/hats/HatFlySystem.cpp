/*
 * Carries a hat to its FlyTarget in bounded steps, on a flight entity apart from the runner's,
 * which SplitingSystem makes when a cut takes the hat off.
 */
#include "obstacles/hats/HatFlySystem.h"

#include "core/StaticData.h"
#include "platform/engine/Time.h"

namespace Pellwick {

void HatFlySystem::Run() {
    const float maxMove = Engine::Time::DeltaTime() * _staticData->HatSpeed;
    Engine::Ecs::World& world = _filter.GetWorld();
    for (Engine::Ecs::Entity e : _filter) {
        HatView* hat = _filter.Get<Hat>(e).view.Get();
        const Engine::Transform* target = _filter.Get<FlyTarget>(e).transform.Get();
        if (hat == nullptr || target == nullptr) {
            // Nothing left to fly or nowhere to go: the flight is over.
            world.DestroyEntity(e);
            continue;
        }
        Engine::Transform& t = hat->GetTransform();
        // Read anew each frame, so a target that moves is still followed.
        const Engine::Vector3 goal = target->Position();
        const Engine::Vector3 next = StepTowards(t.Position(), goal, maxMove);
        t.SetPosition(next);
        // Short of the goal the entity stays, and the next pass takes another step.
        if (next != goal) continue;

        if (hat->WaitParticle) hat->WaitParticle->SetActive(true);
        if (hat->Collider) hat->Collider->SetEnabled(true);
        // Only the flight entity goes; the hat object stays where it landed.
        world.DestroyEntity(e);
    }
}

}  // namespace Pellwick
