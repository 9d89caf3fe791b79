#include "core/HatView.h"

#include <cmath>

#include "platform/engine/Time.h"
#include "platform/render/ParticleBurst.h"

namespace Pellwick {

bool HatView::IsWaiting() const { return Collider && Collider->Enabled(); }

void HatView::Update() {
    if (!IsWaiting()) {
        // Worn or flying: the model sits straight on the hat's own rotation.
        if (Model) Model->SetLocalRotation(Engine::IdentityRotation());
        return;
    }
    if (Model) Model->SetLocalRotation(Model->LocalRotation() * Engine::AngleAxis(WaitSpinSpeed * Engine::Time::DeltaTime(), Engine::Vectors::Up));
    // The effect is a one-shot burst: keep it going for as long as the hat waits.
    if (Engine::GameObject* effect = WaitParticle.Get(); effect && effect->ActiveInHierarchy()) {
        if (auto* burst = effect->GetComponent<Engine::ParticleBurst>(); burst && !burst->IsPlaying()) burst->Play();
    }
}

Engine::Vector3 StepTowards(const Engine::Vector3& current, const Engine::Vector3& target, float maxDistance) {
    const Engine::Vector3 delta = target - current;
    const float distance = glm::length(delta);
    if (distance <= maxDistance || distance == 0.0f) return target;
    return current + delta * (maxDistance / distance);
}

Engine::Quaternion TurnTowards(const Engine::Quaternion& current, const Engine::Quaternion& target, float maxDegrees) {
    const float dot = std::fabs(glm::dot(current, target));
    const float angle = 2.0f * std::acos(std::min(dot, 1.0f)) * Engine::Rad2Deg;
    if (angle <= maxDegrees || angle == 0.0f) return target;
    return glm::slerp(current, target, maxDegrees / angle);
}

}  // namespace Pellwick
