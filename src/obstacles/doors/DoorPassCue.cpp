/*
 * Compares the player's Taken value with the door's TargetIQ each frame and recolours the sign
 * when the outcome changes. The last outcome is kept in _shown; once the door's collider is
 * disabled, the colours stay as they were.
 */
#include "obstacles/doors/DoorPassCue.h"

#include "core/CharacterView.h"
#include "core/Components.h"
#include "core/RuntimeData.h"
#include "obstacles/doors/Door.h"
#include "platform/ecs/World.h"
#include "platform/engine/Service.h"

namespace Pellwick {

void DoorPassCue::DescribeFields(Engine::FieldVisitor& v) {
    v("Door", Door);
    v("Frame", Frame);
    v("Number", Number);
    v("PassColor", PassColor);
    v("FailColor", FailColor);
}

void DoorPassCue::Awake() {
    if (!Door) Door = GetGameObject().GetComponent<Pellwick::Door>();
    // A private copy, so that one door's colour does not tint the others.
    if (Engine::MeshRenderer* frame = Frame.Get()) _frame = &frame->GetMaterial();
}

void DoorPassCue::Update() {
    const Pellwick::Door* door = Door.Get();
    if (door == nullptr || (door->Collider && !door->Collider->Enabled())) return;  // met: the result speaks
    const RuntimeData* runtime = Engine::Service<RuntimeData>::Get();
    const CharacterView* player = runtime ? runtime->Player.Get() : nullptr;
    Engine::Ecs::World* world = nullptr;
    Engine::Ecs::Entity entity;
    if (player == nullptr || !player->Entity.Unpack(world, entity) || !world->Has<Taken>(entity)) return;
    // The same strict comparison as in Door::OnTriggerEnter; the two must change together, or the
    // sign would promise a passage the door refuses.
    const int pass = world->Get<Taken>(entity).value > static_cast<float>(door->TargetIQ) ? 1 : 0;
    // _shown starts at -1, which equals neither outcome, so the first judgement paints the sign.
    if (pass == _shown) return;
    _shown = pass;
    const Engine::Color color = pass ? PassColor : FailColor;
    if (_frame != nullptr) _frame->color = color;
    if (Engine::TextLabel3D* number = Number.Get()) number->color = color;
}

}  // namespace Pellwick
