#pragma once
// A component with per-frame hooks, driven by the scene manager in creation order.
#include "platform/engine/Component.h"

namespace Engine {

class Collider;

class Behaviour : public Component {
public:
    /// The behaviour's own switch; a disabled behaviour gets no Update and no trigger events.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    /// Delivers a trigger contact (physics calls this after a step); ignored while not active and enabled.
    void SendTriggerEnter(Collider& other) {
        if (IsActiveAndEnabled()) OnTriggerEnter(other);
    }

protected:
    Behaviour() = default;

    /// Once, when the object is first active in the hierarchy (even if the behaviour is disabled).
    virtual void Awake() {}
    /// Each time the behaviour becomes active and enabled.
    virtual void OnEnable() {}
    /// Once, before the first Update.
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    /// A collider started touching a trigger of this object (or this object's trigger was entered).
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    /// Each time the behaviour stops being active and enabled (also before OnDestroy).
    virtual void OnDisable() {}
    /// Once, when the behaviour is destroyed.
    virtual void OnDestroy() {}

    bool IsSelfEnabled() const override { return enabled_; }
    void OnActivated() override;
    void OnDeactivated() override;
    void OnDestroyed() override;

private:
    friend class SceneManager;
    friend class GameObject;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
};

}  // namespace Engine
