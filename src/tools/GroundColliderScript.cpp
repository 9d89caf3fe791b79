#include "tools/GroundColliderScript.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace Orvan::Demo {

void GroundColliderScript::Awake() { _col.reserve(kTypicalContacts); }

bool GroundColliderScript::IsGrounded() const {
    // A piece of ground destroyed while stood on sends no exit: it must not keep the player grounded.
    return std::any_of(_col.begin(), _col.end(), [](const Engine::Ref<Engine::Collider>& c) { return static_cast<bool>(c); });
}

void GroundColliderScript::OnTriggerEnter(Engine::Collider& other) {
    if (other.IsTrigger()) return;
    const Engine::Transform* player = GetGameObject().GetTransform().Parent();
    if (player && &other.GetGameObject().GetTransform() == player) return;
    // Drop the entries of destroyed colliders while the list changes anyway.
    std::erase_if(_col, [](const Engine::Ref<Engine::Collider>& c) { return !c; });
    _col.emplace_back(&other);
}

void GroundColliderScript::OnTriggerExit(Engine::Collider& other) {
    const auto it = std::find_if(_col.begin(), _col.end(), [&](const Engine::Ref<Engine::Collider>& c) { return c.Get() == &other; });
    if (it != _col.end()) _col.erase(it);
}

}  // namespace Orvan::Demo
