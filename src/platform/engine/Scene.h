#pragma once
// An open scene: it owns its game objects.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/GameObject.h"

namespace Engine {

class Scene final : public Object {
public:
    explicit Scene(std::string name) : Object(std::move(name)) {}

    /// Creates an empty game object, a root or a child of `parent` (which must be in this scene).
    GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);

    /// Root objects in creation order.
    void GetRootObjects(std::vector<GameObject*>& out) const;
    /// Every object of the scene in creation order.
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }
    /// First object with that name, searching the whole scene; null when absent.
    GameObject* Find(std::string_view name) const;
    /// First component of type T on any active object of the scene (creation order).
    template <class T>
    T* FindComponent(bool includeInactive = false) const {
        for (const auto& o : objects_) {
            if (!includeInactive && !o->ActiveInHierarchy()) continue;
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }

private:
    friend class SceneManager;
    std::vector<std::unique_ptr<GameObject>> objects_;
};

}  // namespace Engine
