#pragma once
// A component with per-frame hooks, driven by the scene manager in creation order.
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace Engine {

class Collider;

/// A disabled behaviour (SetEnabled(false)) gets no Update and no trigger events.
class Behaviour : public SwitchableComponent {
public:
    ~Behaviour() override;

    /// Delivers a trigger contact (physics calls this after a step); ignored while not active and enabled.
    void SendTriggerEnter(Collider& other) {
        if (IsActiveAndEnabled()) OnTriggerEnter(other);
    }

    /// Starts a routine owned by this behaviour and runs its first step now (see Routine.h). The
    /// routine stops when the object stops being active in the hierarchy or the behaviour is
    /// destroyed; disabling the behaviour does not stop it. Refused (null handle, error line) while
    /// the object is not active.
    RoutineHandle StartRoutine(Routine routine);
    /// Stops one of this behaviour's routines; false when it is not running or not this one's.
    bool StopRoutine(RoutineHandle routine);
    /// Stops every routine this behaviour owns.
    void StopAllRoutines();
    /// Number of running routines this behaviour owns.
    std::uint32_t RoutineCount() const { return routineCount_; }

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

    void OnActivated() override;
    void OnDeactivated() override;
    void OnDestroyed() override;

private:
    friend class SceneManager;
    friend class GameObject;
    friend class RoutineScheduler;
    std::uint32_t routineCount_ = 0;
    /// Place in the scene manager's list of behaviours.
    std::uint32_t slot_ = 0;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
};

}  // namespace Engine
