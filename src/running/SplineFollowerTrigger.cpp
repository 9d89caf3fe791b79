/*
 * Awake readies the trigger box, then a character's entry starts the follower.
 */
#include "running/SplineFollowerTrigger.h"

#include "core/CharacterView.h"

namespace Pellwick {

void SplineFollowerTrigger::Awake() {
    if (!BoxCollider) BoxCollider = GetGameObject().GetComponent<Engine::BoxCollider>();
    if (BoxCollider) BoxCollider->SetTrigger(true);
}

void SplineFollowerTrigger::OnTriggerEnter(Engine::Collider& other) {
    if (other.GetGameObject().GetComponentInParent<CharacterView>() == nullptr) return;
    if (SplineFollower) SplineFollower->SetFollowSpeed(Speed);
    // Switching the box off makes this one-shot, even when there is no follower to start.
    if (BoxCollider) BoxCollider->SetEnabled(false);
}

}  // namespace Pellwick
