/*
 * Each frame reads the player's sideways offset and either deactivates the hint object or places
 * it relative to the runner. The offset seen on the first Playing frame becomes the baseline for
 * measuring steering.
 */
#include "running/DragHint.h"

#include <cmath>
#include <numbers>

#include "core/CharacterView.h"
#include "core/Components.h"
#include "core/RuntimeData.h"
#include "platform/ecs/World.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Service.h"
#include "platform/engine/Time.h"

namespace Pellwick {

void DragHint::Update() {
    const RuntimeData* runtime = Engine::Service<RuntimeData>::Get();
    const CharacterView* player = runtime ? runtime->Player.Get() : nullptr;
    Engine::Ecs::World* world = nullptr;
    Engine::Ecs::Entity entity;
    // With no player, a stale entity or no SplinePosition, the hand stays where it is for this
    // frame.
    if (player == nullptr || !player->Entity.Unpack(world, entity) || !world->Has<SplinePosition>(entity)) return;
    const float x = world->Get<SplinePosition>(entity).X;
    if (runtime->State == State::Playing && !_running) {
        _running = true;
        _startX = x;
    }
    // Steered once, or the run is over: the lesson is learnt.
    if ((_running && std::fabs(x - _startX) >= Steered) || runtime->State > State::Playing) {
        GetGameObject().SetActive(false);
        return;
    }
    const Engine::Transform& runner = player->GetTransform();
    // The phase runs from -1 to 1: at the default Period of 1.4, a quarter cycle (0.35 s) gives 1,
    // a full Swing to the right of Offset.
    const float phase = static_cast<float>(std::sin(Engine::Time::GameTime() * 2.0 * std::numbers::pi / Period));
    GetTransform().SetPosition(runner.Position() + runner.Right() * (Offset.x + Swing * phase) + runner.Up() * Offset.y +
                               runner.Forward() * Offset.z);
}

}  // namespace Pellwick
