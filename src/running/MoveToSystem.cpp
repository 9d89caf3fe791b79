#include "running/MoveToSystem.h"

#include "platform/engine/Time.h"

namespace Pellwick {

void MoveToSystem::Run() {
    const float frameTime = Engine::Time::SmoothDeltaTime();
    for (Engine::Ecs::Entity entity : _filter) {
        // The target may be gone (its character replaced); the world throws on a dead entity, so
        // ask the handle first. A target without TransformRef is left untouched rather than given
        // an empty one.
        Engine::Ecs::World* targetWorld = nullptr;
        Engine::Ecs::Entity targetEntity;
        if (!_filter.Get<Target>(entity).value.Unpack(targetWorld, targetEntity)) continue;
        if (!targetWorld->Has<TransformRef>(targetEntity)) continue;
        const Engine::Transform* target = targetWorld->Get<TransformRef>(targetEntity).value.Get();
        Engine::Transform* mover = _filter.Get<TransformRef>(entity).value.Get();
        if (target == nullptr || mover == nullptr) continue;

        const Engine::Vector3 goal = target->Position();
        const Engine::Vector3 from = mover->Position();
        const Engine::Vector3 toGoal = goal - from;
        const float gap = glm::length(toGoal);
        const float step = _filter.Get<Moving>(entity).Speed * frameTime;
        const Engine::Vector3 next = (gap <= step || gap <= 0.0f) ? goal : from + toGoal * (step / gap);
        mover->SetPosition(next);

        if (_filter.Get<FinishRadius>(entity).value > glm::length(goal - next)) {
            _filter.Get<Finished>(entity);
        }
    }
}

}  // namespace Pellwick
