#pragma once
// Trigger-exit events, for behaviours that need to know when a contact ends (a feet sensor's list
// of touched ground, a blade's cut). Inherit this beside Behaviour:
//     class GroundSensor : public Behaviour, public TriggerExitReceiver { ... };
// Delivered after the step in which two colliders stopped touching (to both sides, the trigger's
// first), or after the next step when one of them was disabled or deactivated (to the side still
// there; nothing when the one that left has been destroyed by then). Receivers that are not active
// and enabled hear nothing.
namespace Engine {

class Collider;

class TriggerExitReceiver {
public:
    virtual ~TriggerExitReceiver() = default;
    /// `other` stopped touching a trigger of this object, or this object's trigger.
    virtual void OnTriggerExit(Collider& other) = 0;
};

}  // namespace Engine
