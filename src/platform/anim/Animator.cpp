/*
 * Turns named bools and triggers into bone rotations through a state machine. The setters only
 * store values; Step then takes the pending triggers, follows the bools while in a locomotion
 * state, advances the clocks, picks the state's pose and has Apply write it to the bones. output_
 * keeps the pose last shown, which is where the next cross-fade starts. Bind has to read the rest
 * pose before Apply first writes the bones, because a later reading would take an animated pose
 * for the rest pose.
 */
#include "platform/anim/Animator.h"

#include <cmath>

#include "platform/anim/CharacterPoses.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace Engine {

namespace {

// Depth first: a child is tested before its own descendants, and those before its next sibling, so
// the first match in that order wins where names repeat. The root itself is never matched.
Transform* FindDescendant(const Transform& root, std::string_view name) {
    for (Transform* child : root.Children()) {
        if (child->GetGameObject().Name() == name) return child;
        if (Transform* found = FindDescendant(*child, name)) return found;
    }
    return nullptr;
}

float SmoothStep(float t) {
    t = Clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}

// The empty check keeps a blank parameter field from matching a lookup with an empty name.
bool Matches(const std::string& parameter, std::string_view name) { return !parameter.empty() && parameter == name; }

}  // namespace

void Animator::DescribeFields(FieldVisitor& v) {
    v("RunBool", RunBool);
    v("FlyBool", FlyBool);
    v("HeadStrikeTrigger", HeadStrikeTrigger);
    v("DeathTrigger", DeathTrigger);
    v("StumbleTrigger", StumbleTrigger);
    v("StartJumpTrigger", StartJumpTrigger);
    v("EndJumpTrigger", EndJumpTrigger);
    v("CrossFadeTime", CrossFadeTime);
    v("Speed", Speed);
    v("RunCycleRate", RunCycleRate);
    v("HeadStrikeTime", HeadStrikeTime);
    v("StumbleTime", StumbleTime);
    v("DeathFallTime", DeathFallTime);
}

bool Animator::SetBool(std::string_view name, bool value) {
    if (Matches(RunBool, name)) {
        run_ = value;
        return true;
    }
    if (Matches(FlyBool, name)) {
        fly_ = value;
        return true;
    }
    return false;
}

bool Animator::GetBool(std::string_view name) const {
    if (Matches(RunBool, name)) return run_;
    if (Matches(FlyBool, name)) return fly_;
    return false;
}

int Animator::TriggerIndex(std::string_view name) const {
    // Must stay in the order of the Trigger enum: the index found here selects the slot in
    // pending_ and the case in TakeTrigger.
    const std::string* names[kTriggerCount] = {&HeadStrikeTrigger, &DeathTrigger, &StumbleTrigger, &StartJumpTrigger,
                                               &EndJumpTrigger};
    for (std::size_t i = 0; i < kTriggerCount; ++i) {
        if (Matches(*names[i], name)) return static_cast<int>(i);
    }
    return -1;
}

bool Animator::SetTrigger(std::string_view name) {
    const int i = TriggerIndex(name);
    if (i < 0) return false;
    // Setting a set trigger again keeps its place in the order.
    if (pending_[static_cast<std::size_t>(i)] == 0) pending_[static_cast<std::size_t>(i)] = nextTriggerOrder_++;
    return true;
}

bool Animator::ResetTrigger(std::string_view name) {
    const int i = TriggerIndex(name);
    if (i < 0) return false;
    pending_[static_cast<std::size_t>(i)] = 0;
    return true;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const int i = TriggerIndex(name);
    return i >= 0 && pending_[static_cast<std::size_t>(i)] != 0;
}

void Animator::Awake() { Bind(); }

void Animator::Update() { Step(Time::DeltaTime()); }

void Animator::Bind() {
    const Transform& root = GetTransform();
    for (std::size_t i = 0; i < kBoneCount; ++i) {
        BoundBone& b = bones_[i];
        Transform* t = FindDescendant(root, BoneName(static_cast<Bone>(i)));
        b.transform = t;
        if (t) {
            b.restPosition = t->LocalPosition();
            b.restRotation = t->LocalRotation();
        }
    }
    const BoundBone& hips = bones_[static_cast<std::size_t>(Bone::Hips)];
    // Scales hipsOffset in Apply. Without a Hips bone, or with one at a local height of 0.01 or
    // less, a scale of 1 keeps the offsets from vanishing or turning upside down.
    hipHeight_ = hips.transform && hips.restPosition.y > 0.01f ? hips.restPosition.y : 1.0f;
    bound_ = true;
}

void Animator::Rebind() {
    // Bones already bound go back to their rest pose first, so it is not lost to the pose shown.
    for (const BoundBone& b : bones_) {
        if (Transform* t = b.transform.Get()) {
            t->SetLocalPosition(b.restPosition);
            t->SetLocalRotation(b.restRotation);
        }
    }
    Bind();
    run_ = fly_ = false;
    pending_.fill(0);
    state_ = AnimatorState::Idle;
    stateTime_ = 0.0f;
    runPhase_ = 0.0f;
    fading_ = false;
    output_ = CharacterPoses::Idle(0.0f);
    Apply();
}

AnimatorState Animator::Locomotion() const {
    if (fly_) return AnimatorState::Fly;
    return run_ ? AnimatorState::Run : AnimatorState::Idle;
}

void Animator::Enter(AnimatorState state) {
    // Fades from the pose shown, even one halfway through another fade, so an interrupted fade
    // does not jump. A CrossFadeTime of 0 leaves fading_ false, and Step then never divides by it.
    fadeFrom_ = output_;
    fadeElapsed_ = 0.0f;
    fading_ = CrossFadeTime > 0.0f;
    state_ = state;
    stateTime_ = 0.0f;
}

// A start-jump, head-strike or stumble trigger taken in its own state enters that state again and
// restarts its time.
void Animator::TakeTrigger(std::size_t trigger) {
    const AnimatorState s = state_;
    if (s == AnimatorState::Death) return;
    switch (trigger) {
        case kDeath: Enter(AnimatorState::Death); break;
        case kStartJump: Enter(AnimatorState::Jump); break;
        case kEndJump:
            if (s == AnimatorState::Jump) Enter(Locomotion());
            break;
        case kHeadStrike: Enter(AnimatorState::HeadStrike); break;
        case kStumble:
            if (s != AnimatorState::Jump && s != AnimatorState::HeadStrike) Enter(AnimatorState::Stumble);
            break;
        default: break;
    }
}

RigPose Animator::StatePose() const {
    switch (state_) {
        case AnimatorState::Idle: return CharacterPoses::Idle(stateTime_);
        case AnimatorState::Run: return CharacterPoses::Run(runPhase_);
        case AnimatorState::Fly: return CharacterPoses::Fly(stateTime_);
        case AnimatorState::Jump: return CharacterPoses::Jump();
        case AnimatorState::HeadStrike:
            return CharacterPoses::HeadStrike(HeadStrikeTime > 0.0f ? stateTime_ / HeadStrikeTime : 1.0f);
        case AnimatorState::Stumble:
            return CharacterPoses::Stumble(StumbleTime > 0.0f ? stateTime_ / StumbleTime : 1.0f, runPhase_);
        case AnimatorState::Death:
            return CharacterPoses::Death(DeathFallTime > 0.0f ? stateTime_ / DeathFallTime : 1.0f);
    }
    return RigPose{};
}

void Animator::Step(float dt) {
    if (!bound_) Bind();
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    // At Speed 0 the triggers and bools still change the state, but no state, stride or fade time
    // passes.
    dt *= std::isfinite(Speed) && Speed > 0.0f ? Speed : 0.0f;

    // Pending triggers, oldest first.
    for (;;) {
        // Looks for the lowest non-zero order. With Death set as 3 and StartJump as 5, Death is
        // taken first and the jump is then dropped.
        std::size_t next = kTriggerCount;
        for (std::size_t i = 0; i < kTriggerCount; ++i) {
            if (pending_[i] != 0 && (next == kTriggerCount || pending_[i] < pending_[next])) next = i;
        }
        if (next == kTriggerCount) break;
        pending_[next] = 0;
        TakeTrigger(next);
    }
    const bool locomotion =
        state_ == AnimatorState::Idle || state_ == AnimatorState::Run || state_ == AnimatorState::Fly;
    if (locomotion && Locomotion() != state_) Enter(Locomotion());

    stateTime_ += dt;
    if (state_ == AnimatorState::Run || state_ == AnimatorState::Stumble) {
        // Wraps at one stride: 0.95 plus 0.05 s at 1.4 strides per second gives 1.02, kept as
        // 0.02. Stumble advances it too, so the legs run on without a break.
        runPhase_ = std::fmod(runPhase_ + dt * RunCycleRate, 1.0f);
    }
    // Tested before StatePose, so the step that ends the state already aims at the locomotion
    // pose. Enter zeroes stateTime_, so time past the end is not carried over.
    if ((state_ == AnimatorState::HeadStrike && stateTime_ >= HeadStrikeTime) ||
        (state_ == AnimatorState::Stumble && stateTime_ >= StumbleTime)) {
        Enter(Locomotion());
    }

    const RigPose target = StatePose();
    if (fading_) {
        fadeElapsed_ += dt;
        if (fadeElapsed_ >= CrossFadeTime) fading_ = false;
    }
    // With a CrossFadeTime of 0.15, the weight is about 0.26 after 0.05 s and 0.5 after 0.075 s.
    output_ = fading_ ? Blend(fadeFrom_, target, SmoothStep(fadeElapsed_ / CrossFadeTime)) : target;
    Apply();
}

void Animator::Apply() {
    for (std::size_t i = 0; i < kBoneCount; ++i) {
        const BoundBone& b = bones_[i];
        Transform* t = b.transform.Get();
        if (!t) continue;
        // Computed from the rest rotation, not the current one, so repeated steps do not add up.
        t->SetLocalRotation(b.restRotation * Euler(output_.rotation[i]));
        if (static_cast<Bone>(i) == Bone::Hips) t->SetLocalPosition(b.restPosition + output_.hipsOffset * hipHeight_);
    }
}

}  // namespace Engine
