/*
 * Eases a remembered head scale towards the player's and rebuilds both camera offsets from their
 * base values, so nothing accumulates between frames.
 */
#include "running/HeadCamera.h"

#include <algorithm>

#include "core/CharacterView.h"
#include "core/RuntimeData.h"
#include "platform/engine/Service.h"
#include "platform/engine/Time.h"

namespace Pellwick {

void HeadCamera::Awake() {
    if (!Camera) Camera = GetGameObject().GetComponent<Engine::VirtualCamera>();
}

void HeadCamera::LateUpdate() {
    Engine::VirtualCamera* camera = Camera.Get();
    if (camera == nullptr) return;
    const RuntimeData* runtime = Engine::Service<RuntimeData>::Get();
    const CharacterView* player = runtime ? runtime->Player.Get() : nullptr;
    // A missing player or head counts as scale 1, which eases the camera back to its base offsets.
    const float target = player && player->Head ? std::max(player->Head->LocalScale().y, 0.0f) : 1.0f;
    const float step = Smoothing > 0 ? Engine::DampingFraction(Engine::Time::DeltaTime(), Smoothing) : 1.0f;
    _scale += (target - _scale) * step;
    // Scales below 1 change nothing; at scale 2 the default follow offset becomes (0, 11.6, -7.6).
    const float extra = std::max(_scale - 1.0f, 0.0f);
    camera->FollowOffset = FollowOffset + FollowPerScale * extra;
    camera->LookAtOffset = LookAtOffset + LookAtPerScale * extra;
}

}  // namespace Pellwick
