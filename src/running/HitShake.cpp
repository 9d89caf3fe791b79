/*
 * Compares the player's Taken value with the last one seen and, on a drop during Playing, starts a
 * slowdown and a camera shake. Both countdowns use unscaled time, because the slowdown would
 * otherwise stretch them.
 */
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
    // The time scale is restored only while this object's own stop is pending, so a scale set
    // elsewhere is left alone.
    if (_stopLeft > 0) Engine::Time::SetTimeScale(1.0f);
    _stopLeft = 0;
}

void HitShake::LateUpdate() {
    const float dt = Engine::Time::UnscaledDeltaTime();
    if (_stopLeft > 0) {
        _stopLeft -= dt;
        if (_stopLeft <= 0) Engine::Time::SetTimeScale(1.0f);
    }
    const RuntimeData* runtime = Engine::Service<RuntimeData>::Get();
    const CharacterView* player = runtime ? runtime->Player.Get() : nullptr;
    Engine::Ecs::World* world = nullptr;
    Engine::Ecs::Entity entity;
    if (player != nullptr && player->Entity.Unpack(world, entity) && world->Has<Taken>(entity)) {
        const float iq = world->Get<Taken>(entity).value;
        // A negative _lastIQ means no reading yet, so the first value is not a hit. A fall from 10
        // to 9.6 is ignored, one from 10 to 9 counts.
        if (_lastIQ >= 0 && iq < _lastIQ - 0.5f && runtime->State == State::Playing) {
            _shakeLeft = Duration;
            // A hit during a running stop only renews the countdown, as the scale is already
            // lowered.
            if (HitStop > 0 && _stopLeft <= 0) Engine::Time::SetTimeScale(HitStopScale);
            if (HitStop > 0) _stopLeft = HitStop;
        }
        _lastIQ = iq;
    }
    Engine::VirtualCamera* camera = Camera.Get();
    if (_shakeLeft <= 0 || camera == nullptr || Duration <= 0) return;
    _shakeLeft -= dt;
    // Two incommensurate wobbles, fading out: a jolt that does not repeat.
    const float fade = std::max(_shakeLeft, 0.0f) / Duration;
    const float t = _shakeLeft * 60.0f;
    camera->FollowOffset += Engine::Vector3(std::sin(t * 1.7f), std::sin(t * 2.3f + 1.0f), 0) * (Amplitude * fade);
}

}  // namespace Pellwick
