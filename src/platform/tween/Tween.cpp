/*
 * Carries one tween from delay to completion. Advance adds up time, begins the tween once the
 * delay has passed and calls Goto, which picks the loop, eases its time through Progress and hands
 * the result to the subclass's Apply. Begin must come before the first Apply, since Capture reads
 * the start value that Apply blends from. A sequence bypasses Advance and calls Goto and
 * CompleteInPlace on its children.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Transform.h"

namespace Engine {

Tween& Tween::SetEase(Ease ease) {
    ease_ = ease;
    curve_.clear();
    curveSet_ = false;
    return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
    curve_.assign(curve.keys.begin(), curve.keys.end());
    // A flag rather than a check for keys: a curve without keys still replaces the ease and reads
    // 0.
    curveSet_ = true;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    delay_ = seconds < 0 ? 0 : seconds;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    loops_ = loops == 0 ? 1 : loops;
    loopType_ = type;
    return *this;
}

Tween& Tween::OnComplete(InplaceFunction<void()> callback) {
    onComplete_ = std::move(callback);
    return *this;
}

Tween& Tween::SetTarget(const Object& target) {
    target_ = Ref<Object>(const_cast<Object*>(&target));
    // Tells a tween without a target from one whose target is gone, as both give a null object.
    hasTarget_ = true;
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    relative_ = relative;
    return *this;
}

float Tween::FullDuration() const { return delay_ + duration_ * static_cast<float>(loops_ < 0 ? 1 : loops_); }

void Tween::Kill(bool complete) {
    if (killed_) return;
    if (complete) {
        if (!begun_) Begin();
        Complete();
    }
    killed_ = true;
}

void Tween::Begin() {
    begun_ = true;
    Capture();
}

float Tween::Progress(float loopTime) const {
    const float t = duration_ > 0 ? Clamp01(loopTime / duration_) : 1.0f;
    return curveSet_ ? AnimationCurve::Evaluate(curve_, t) : Evaluate(ease_, t);
}

// With duration 2, three Yoyo loops and time 2.5, loop is 1 and loopTime 0.5; the odd loop runs
// backwards, giving 1.5. At time 6 the last loop, index 2, is held at its end.
void Tween::Goto(float time) {
    if (!begun_) Begin();
    if (duration_ <= 0) {
        Apply(1.0f);
        return;
    }
    const int loop = static_cast<int>(std::floor(time / duration_));
    const bool finished = loops_ >= 0 && loop >= loops_;
    float loopTime = finished ? duration_ : time - static_cast<float>(loop) * duration_;
    const int loopIndex = finished ? loops_ - 1 : loop;
    if (loopType_ == LoopType::Yoyo && loopIndex % 2 == 1) loopTime = duration_ - loopTime;
    Apply(Progress(loopTime));
}

void Tween::Complete() {
    Goto(loops_ < 0 ? duration_ : duration_ * static_cast<float>(loops_));
    OnCompleted();
    // Set before the callback, so a Kill from inside it returns at once.
    killed_ = true;
    if (onComplete_) {
        auto callback = std::move(onComplete_);
        callback();
    }
}

void Tween::CompleteInPlace() {
    Goto(loops_ < 0 ? duration_ : duration_ * static_cast<float>(loops_));
    OnCompleted();
    if (onComplete_) onComplete_();
}

// Does not put the tween back in the manager's list; one that has left it must be given to Play
// again.
void Tween::Restart() {
    elapsed_ = 0;
    begun_ = false;
    killed_ = false;
}

bool Tween::Advance(float dt) {
    if (killed_) return false;
    // Checked before a value is read or written, because subclasses hold plain pointers to what
    // they drive.
    if (!TargetAlive()) {
        killed_ = true;
        return false;
    }
    elapsed_ += dt;
    if (elapsed_ < delay_) return true;
    if (!begun_) Begin();
    const float time = elapsed_ - delay_;
    if (loops_ >= 0 && time >= duration_ * static_cast<float>(loops_)) {
        Complete();
        return false;
    }
    if (loops_ < 0 && duration_ <= 0) {
        Apply(1.0f);
        return true;
    }
    Goto(time);
    return true;
}

ScaleTween::ScaleTween(Transform& t, const Vector3& end, float duration) : Tween(duration), transform_(&t), end_(end) {}

void ScaleTween::Retarget(const Vector3& end, float duration) {
    end_ = end;
    SetDuration(duration);
    Restart();
}

void ScaleTween::Capture() { start_ = transform_->LocalScale(); }

void ScaleTween::Apply(float e) { transform_->SetLocalScale(start_ + (end_ - start_) * e); }

PunchScaleTween::PunchScaleTween(Transform& t, const Vector3& punch, float duration, int vibrato, float elasticity)
    : Tween(duration), transform_(&t), punch_(punch), vibrato_(std::max(1, vibrato)), elasticity_(Clamp01(elasticity)) {
    SetEase(Ease::Linear);
}

void PunchScaleTween::Retarget(const Vector3& punch, float duration) {
    punch_ = punch;
    SetDuration(duration);
    Restart();
}

void PunchScaleTween::Capture() { start_ = transform_->LocalScale(); }

// Each swing is half a sine wave that fades with 1 - e, so the scale ends where it began. With
// vibrato 2 and elasticity 0.5, e = 0.25 adds 0.75 of the punch and e = 0.75 takes away 0.125 of
// it.
void PunchScaleTween::Apply(float e) {
    float swing = std::sin(e * static_cast<float>(vibrato_) * Pi);
    if (swing < 0) swing *= elasticity_;
    transform_->SetLocalScale(start_ + punch_ * swing * (1.0f - e));
}

}  // namespace Engine
