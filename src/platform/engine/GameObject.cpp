/*
 * Turns an object's switch, its parent's state and the scene manager's hold into one cached flag,
 * activeInHierarchy_, and runs component hooks from it. Attaching reads the flag for one new
 * component; switching or re-parenting recomputes it and carries the result down the tree.
 */
#include "platform/engine/GameObject.h"

#include "platform/engine/Behaviour.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"

namespace Engine {

// The transform is a member and never goes through Attach, so its owner and attached flag are set
// here.
GameObject::GameObject(std::string name) : Object(std::move(name)) {
    transform_.gameObject_ = this;
    transform_.attached_ = true;
}

GameObject::~GameObject() = default;

Component& GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.gameObject_ = this;
    components_.push_back(std::move(component));
    // Owner and list entry are in place before any hook runs, so OnAttached and Awake can already
    // reach the object and find the component on it.
    c.attached_ = true;
    c.OnAttached();
    if (auto* b = CachedCast<Behaviour>(&c)) {
        SceneManager::Instance().RegisterBehaviour(*b);
        if (activeInHierarchy_ && !b->awoken_) {
            // Set before the call, so a refresh triggered from inside Awake does not wake the
            // behaviour a second time.
            b->awoken_ = true;
            b->Awake();
        }
    }
    c.RefreshLive();
    return c;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshHierarchyActive();
}

void GameObject::OnParentChanged() {
    const Transform* parent = transform_.Parent();
    if (parent && parent->GetGameObject().scene_ != scene_) {
        // The scene changes first, so hooks run by the refresh below already see the new one.
        SceneManager::Instance().MoveToScene(*this, *parent->GetGameObject().scene_);
    }
    RefreshHierarchyActive();
}

void GameObject::RefreshHierarchyActive() {
    const Transform* parent = transform_.Parent();
    const bool parentActive = parent ? parent->GetGameObject().activeInHierarchy_ : true;
    // With the parent inactive, a child whose own switch is on still gets false here; it turns
    // true when the parent's refresh recurses into it.
    const bool active = activeSelf_ && parentActive && !SceneManager::Instance().IsHeldBack(*this);
    if (active != activeInHierarchy_) {
        activeInHierarchy_ = active;
        if (active) {
            for (const auto& c : components_) {
                auto* b = CachedCast<Behaviour>(c.get());
                if (b && !b->awoken_) {
                    b->awoken_ = true;
                    b->Awake();
                }
                c->RefreshLive();
            }
        } else {
            for (const auto& c : components_) {
                c->RefreshLive();
                // Routines end with the object's activity, also those of a disabled behaviour.
                if (auto* b = CachedCast<Behaviour>(c.get())) b->StopAllRoutines();
            }
        }
    }
    // Children may have been held back or re-parented even when this object did not change.
    for (Transform* child : transform_.Children()) child->GetGameObject().RefreshHierarchyActive();
}

}  // namespace Engine
