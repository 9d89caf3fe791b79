#include "running/HitShake.h"

#include <cmath>

#include "core/CharacterView.h"
#include "core/Components.h"
#include "core/RuntimeData.h"
#include "platform/ecs/World.h"
#include "platform/engine/Service.h"
#include "platform/engine/Time.h"

namespace Pellwick {

void HitShake::Awake() {
    if (!Camera) Camera = GetGameObject().GetComponent<Engine::VirtualCamera>();
}

void HitShake::OnDestroy() {
    if (stopLeft_ > 0) Engine::Time::SetTimeScale(1.0f);
    stopLeft_ = 0;
}

void HitShake::LateUpdate() {
    const float dt = Engine::Time::UnscaledDeltaTime();
    if (stopLeft_ > 0) {
        stopLeft_ -= dt;
        if (stopLeft_ <= 0) Engine::Time::SetTimeScale(1.0f);
    }
    const RuntimeData* runtime = Engine::Service<RuntimeData>::Get();
    const CharacterView* player = runtime ? runtime->Player.Get() : nullptr;
    Engine::Ecs::World* world = nullptr;
    Engine::Ecs::Entity entity;
    if (player != nullptr && player->Entity.Unpack(world, entity) && world->Has<Taken>(entity)) {
        const float iq = world->Get<Taken>(entity).value;
        if (lastIQ_ >= 0 && iq < lastIQ_ - 0.5f && runtime->State == State::Playing) {
            shakeLeft_ = Duration;
            if (HitStop > 0 && stopLeft_ <= 0) Engine::Time::SetTimeScale(HitStopScale);
            if (HitStop > 0) stopLeft_ = HitStop;
        }
        lastIQ_ = iq;
    }
    Engine::VirtualCamera* camera = Camera.Get();
    if (shakeLeft_ <= 0 || camera == nullptr || Duration <= 0) return;
    shakeLeft_ -= dt;
    // Two incommensurate wobbles, fading out: a jolt that does not repeat.
    const float fade = std::max(shakeLeft_, 0.0f) / Duration;
    const float t = shakeLeft_ * 60.0f;
    camera->FollowOffset += Engine::Vector3(std::sin(t * 1.7f), std::sin(t * 2.3f + 1.0f), 0) * (Amplitude * fade);
}

}  // namespace Pellwick
