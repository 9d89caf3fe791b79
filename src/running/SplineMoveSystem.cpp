/*
 * Advances characters along their splines, splitting each step between forward travel and sideways
 * offset according to heading. The curve is sampled at the old place to get the axes, then again
 * at the new place to set the transforms. The stored position is a distance, while the spline
 * works in fractions of Length, hence the conversions both ways.
 */
#include "running/SplineMoveSystem.h"

#include <cmath>

#include "core/StaticData.h"
#include "menus/UI.h"
#include "platform/engine/Time.h"
#include "platform/spline/SplineComponents.h"

namespace Pellwick {

void SplineMoveSystem::ShowProgress(float percent) {
    const GameScreen* screen = _ui->GameScreen.Get();
    if (screen == nullptr) return;
    if (Engine::Ui::Slider* slider = screen->ProgressSlider.Get()) slider->SetValue(percent);
}

void SplineMoveSystem::Run() {
    const float dt = Engine::Time::DeltaTime();
    const float turnStep = dt * _staticData->AngleSpeed;

    for (Engine::Ecs::Entity entity : _filter) {
        SplineRef& route = _filter.Get<SplineRef>(entity);
        SplinePosition& position = _filter.Get<SplinePosition>(entity);
        const TransformRef& transforms = _filter.Get<TransformRef>(entity);
        const float speed = _filter.Get<Moving>(entity).Speed;

        const Engine::SplineComputer* spline = route.value.Get();
        Engine::Transform* body = transforms.value.Get();
        // A route of no length has no percent to move along: such a character stays put.
        if (spline == nullptr || body == nullptr || !(route.Length > 0.0f)) continue;

        const float percent = position.value / route.Length;
        spline->Evaluate(percent, _currentSample);

        // The heading turns by at most turnStep before the step is split, so this frame's movement
        // already follows it.
        position.CurrentAngle = Engine::MoveTowardsAngle(position.CurrentAngle, position.TargetAngle, turnStep);
        const Engine::Vector3 direction =
            Engine::Normalized(Engine::AngleAxis(position.CurrentAngle, Engine::Vectors::Up) * _currentSample.forward);
        // The shares are the heading's cosine and sine: at 30 degrees a step of 1 unit goes about
        // 0.87 forward and 0.5 sideways.
        const float forwardShare = std::fabs(glm::dot(direction, _currentSample.forward));
        const float rightDot = glm::dot(direction, _currentSample.right);
        const float rightSign = rightDot >= 0.0f ? 1.0f : -1.0f;
        const float rightShare = std::fabs(rightDot);

        // Stored clamped, so the edge rule can compare the offset with the bound exactly.
        const float half = route.Width * 0.5f;
        position.X = Engine::Clamp(position.X + speed * dt * rightSign * rightShare, -half, half);

        const double reached = spline->Travel(percent, speed * dt * forwardShare, Engine::SplineDirection::Forward);
        // This overwrites the old sample, so the direction and both shares have to be worked out
        // before it.
        spline->Evaluate(reached, _currentSample);
        ShowProgress(static_cast<float>(_currentSample.percent));

        position.value = static_cast<float>(reached * route.Length);
        // Get adds Finished if the entity lacks it.
        if (position.value >= route.Length) _filter.Get<Finished>(entity).index = 0;

        // The body faces along the route, and only rotationRoot shows the steered heading.
        body->SetPosition(_currentSample.position + _currentSample.right * position.X);
        body->SetForward(_currentSample.forward);
        if (Engine::Transform* rotationRoot = transforms.rotationRoot.Get()) rotationRoot->SetForward(direction);
    }
}

}  // namespace Pellwick
