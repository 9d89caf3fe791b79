#pragma once
// The character's animation controller: boolean parameters and triggers by name drive a small
// state machine whose states are procedural poses of the rig in Rig.h.
//
//   Idle  <-> Run  <-> Fly        by the bools (fly over run over idle), while in one of the three
//   any but Death  -> Jump        on the start-jump trigger; Jump -> locomotion on the end-jump trigger
//   any but Death  -> HeadStrike  on the head-strike trigger; back to locomotion after HeadStrikeTime
//   Idle, Run, Fly, Stumble -> Stumble  on the stumble trigger; back after StumbleTime
//   any            -> Death       on the death trigger: falls on its back and stays (until Rebind)
//
// A trigger stays set until the next animator step, which takes pending triggers in the order they
// were set: each one either makes its transition from the state the animator is in at that moment
// or, when that state has none for it, is dropped. So a trigger fires once, and an end-jump that
// came while not jumping cannot cut short a later jump. Every state change cross-fades from the
// pose shown to the new state's pose over CrossFadeTime.
//
// Parameter names are content: the fields below name them ("Run", "HeadStrike", ...), and the
// game passes the same names. A name no field gives is not a parameter (the setters return false).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/anim/Rig.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace Engine {

enum class AnimatorState : std::int32_t { Idle, Run, Fly, Jump, HeadStrike, Stumble, Death };

class Animator final : public Behaviour {
    ENGINE_COMPONENT(Animator)
public:
    Animator() = default;

    /// Name of the boolean parameter for running.
    std::string RunBool = "Run";
    /// Name of the boolean parameter for flying.
    std::string FlyBool = "Fly";
    /// Name of the trigger for a knock on the head.
    std::string HeadStrikeTrigger = "HeadStrike";
    /// Name of the trigger for dying (falls on its back and stays).
    std::string DeathTrigger = "WallDeath";
    /// Name of the trigger for a trip.
    std::string StumbleTrigger = "Stumble";
    /// Names of the triggers for taking off and landing.
    std::string StartJumpTrigger = "StartJump";
    std::string EndJumpTrigger = "EndJump";
    /// Seconds of the blend from one state's pose to the next.
    float CrossFadeTime = 0.15f;
    /// Playback rate (1: as authored; 0 freezes the pose).
    float Speed = 1.0f;
    /// Strides per second of the run cycle (a stride is a left and a right step).
    float RunCycleRate = 1.4f;
    /// Seconds a head strike lasts.
    float HeadStrikeTime = 0.6f;
    /// Seconds a stumble lasts.
    float StumbleTime = 0.7f;
    /// Seconds of the fall of a death.
    float DeathFallTime = 0.6f;

    void DescribeFields(FieldVisitor& v) override;

    /// Sets a boolean parameter; false (and nothing set) when `name` is not one.
    bool SetBool(std::string_view name, bool value);
    /// A boolean parameter's value; false for a name that is not one.
    bool GetBool(std::string_view name) const;
    /// Sets a trigger for the next step; false when `name` is not a trigger.
    bool SetTrigger(std::string_view name);
    /// Clears a pending trigger; false when `name` is not a trigger.
    bool ResetTrigger(std::string_view name);
    /// True while the trigger is set and not yet taken by a step.
    bool IsTriggerSet(std::string_view name) const;

    /// The state the animator is in.
    AnimatorState State() const { return state_; }
    /// Seconds (scaled by Speed) since the state was entered.
    float StateTime() const { return stateTime_; }
    /// True while a cross-fade into the current state runs.
    bool IsCrossFading() const { return fading_; }
    /// The bone bound for `bone`, or null when the rig has none of that name.
    Transform* BoneTransform(Bone bone) const { return bones_[static_cast<std::size_t>(bone)].transform.Get(); }
    /// The pose last put on the bones (offsets from the rest pose).
    const RigPose& CurrentPose() const { return output_; }

    /// Advances the animator by `dt` seconds: takes pending triggers, follows the bools, poses the
    /// bones. Update() calls this with the frame's game time (Time::DeltaTime()). Allocation-free.
    void Step(float dt);
    /// Puts the bound bones back in their rest pose, finds the bones again (new ones take their
    /// current local pose as rest), clears parameters and triggers and goes back to Idle at once
    /// (a reused character).
    void Rebind();

protected:
    void Awake() override;
    void Update() override;

private:
    enum Trigger : std::size_t { kHeadStrike, kDeath, kStumble, kStartJump, kEndJump, kTriggerCount };
    struct BoundBone {
        Ref<Transform> transform;
        Vector3 restPosition{0, 0, 0};
        Quaternion restRotation = IdentityRotation();
    };

    int TriggerIndex(std::string_view name) const;
    void Bind();
    void TakeTrigger(std::size_t trigger);
    void Enter(AnimatorState state);
    AnimatorState Locomotion() const;
    RigPose StatePose() const;
    void Apply();

    std::array<BoundBone, kBoneCount> bones_{};
    float hipHeight_ = 1.0f;
    bool bound_ = false;

    bool run_ = false;
    bool fly_ = false;
    /// Order in which each trigger was set; 0 when not set.
    std::array<std::uint64_t, kTriggerCount> pending_{};
    std::uint64_t nextTriggerOrder_ = 1;

    AnimatorState state_ = AnimatorState::Idle;
    float stateTime_ = 0.0f;
    float runPhase_ = 0.0f;
    RigPose fadeFrom_;
    float fadeElapsed_ = 0.0f;
    bool fading_ = false;
    RigPose output_;
};

}  // namespace Engine
