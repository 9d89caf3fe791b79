#pragma once
// Small helpers of the slicing demo.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace Orvan::Demo::Extensions {

/// The first T on the object of `start`, else on its parent, and so on up to the root; null when
/// none has one.
template <class T>
T* GetComponentInParentRecursive(const Engine::Transform& start) {
    for (const Engine::Transform* t = &start; t; t = t->Parent()) {
        if (T* found = t->GetGameObject().GetComponent<T>()) return found;
    }
    return nullptr;
}

/// The same, starting from the object that holds `component`.
template <class T>
T* GetComponentInParentRecursive(const Engine::Component& component) {
    return GetComponentInParentRecursive<T>(component.GetGameObject().GetTransform());
}

}  // namespace Orvan::Demo::Extensions
