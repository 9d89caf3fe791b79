#pragma once
// A part of a game object. Subsystems (physics, rendering, UI) find their components through the
// activation hooks below; behaviours add the per-frame hooks.
#include "platform/engine/Fields.h"
#include "platform/engine/Object.h"

namespace Engine {

class GameObject;
class Transform;

class Component : public Object {
public:
    ~Component() override = default;

    /// The owning game object; valid for the component's whole life.
    GameObject& GetGameObject() const { return *gameObject_; }
    Transform& GetTransform() const;

    /// True when the component takes part in the frame: its object is active in the hierarchy and
    /// the component itself is enabled (components without an enabled flag count as enabled).
    bool IsActiveAndEnabled() const { return live_; }

    /// Lists the component's content fields (see Fields.h).
    virtual void DescribeFields(FieldVisitor&) {}

    /// Name of the component type as written in content files.
    virtual const char* TypeName() const = 0;

protected:
    Component() = default;

    /// Called once when the component becomes part of its object, before any other hook.
    virtual void OnAttached() {}
    /// Called when IsActiveAndEnabled() turns true / false.
    virtual void OnActivated() {}
    virtual void OnDeactivated() {}
    /// Called once just before the component is destroyed (after OnDeactivated).
    virtual void OnDestroyed() {}
    /// Whether the component's own switch is on; SwitchableComponent overrides.
    virtual bool IsSelfEnabled() const { return true; }

    /// Re-evaluates IsActiveAndEnabled() and runs the hooks if it changed.
    void RefreshLive();

private:
    friend class GameObject;
    friend class SceneManager;
    GameObject* gameObject_ = nullptr;
    bool live_ = false;
    bool attached_ = false;
    bool destroying_ = false;
};

/// A component with its own switch (behaviours, colliders, renderers): it takes part in the frame
/// only while the switch is on and its object is active in the hierarchy.
class SwitchableComponent : public Component {
public:
    /// The component's own switch; turning it runs the activation hooks if IsActiveAndEnabled() changes.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) {
        if (enabled_ == enabled) return;
        enabled_ = enabled;
        RefreshLive();
    }

protected:
    SwitchableComponent() = default;
    bool IsSelfEnabled() const override { return enabled_; }

    /// The switch itself, for components that list it among their content fields.
    bool enabled_ = true;
};

/// Declares the content name of a component type: `ENGINE_COMPONENT(RouteDescription)` inside the class.
#define ENGINE_COMPONENT(Type)                                       \
public:                                                              \
    static constexpr const char* kTypeName = #Type;                  \
    const char* TypeName() const override { return kTypeName; }      \
                                                                     \
private:

}  // namespace Engine
