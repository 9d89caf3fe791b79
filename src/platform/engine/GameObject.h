#pragma once
// A named object of a scene: a transform, components, a layer and an active switch.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/CachedCast.h"
#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"

namespace Engine {

class Scene;

class GameObject final : public Object {
public:
    /// Use Scene::CreateGameObject; the scene owns every game object.
    explicit GameObject(std::string name);
    ~GameObject() override;

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }
    Scene* GetScene() const { return scene_; }

    /// Physics layer, 0..31.
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    /// The object's own switch.
    bool ActiveSelf() const { return activeSelf_; }
    /// Active itself and every ancestor active.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    /// Adds a component of type T (awake/enable hooks run now when the object is active).
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }
    /// Adds a component created elsewhere (content loading).
    Component& AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

    /// The first component of type T on this object, or null. Components being destroyed still count
    /// until the end of the frame, as the engine does.
    template <class T>
    T* GetComponent() const {
        if constexpr (std::is_same_v<T, Transform>) {
            return const_cast<Transform*>(&transform_);
        } else {
            for (const auto& c : components_) {
                if (auto* t = CachedCast<T>(c.get())) return t;
            }
            return nullptr;
        }
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_) {
            if (auto* t = CachedCast<T>(c.get())) out.push_back(t);
        }
    }
    /// First T on this object or its descendants, depth first in child order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    /// First T on this object or its ancestors.
    template <class T>
    T* GetComponentInParent() const;

    /// Every component except the transform, in the order they were added.
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class Scene;
    friend class SceneManager;
    friend class Transform;
    Component& Attach(std::unique_ptr<Component> component);
    void OnParentChanged();
    void RefreshHierarchyActive();

    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_ = nullptr;
    /// Where the object sits in its scene's list, kept by the scene manager so that removals need no search.
    std::size_t sceneSlot_ = 0;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const Transform* child : transform_.Children()) {
        if (T* t = child->GetGameObject().GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents<T>(out);
    for (const Transform* child : transform_.Children()) {
        child->GetGameObject().GetComponentsInChildren<T>(out, includeInactive);
    }
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->Parent()) {
        if (T* found = t->GetGameObject().GetComponent<T>()) return found;
    }
    return nullptr;
}

}  // namespace Engine
