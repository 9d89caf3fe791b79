#pragma once
// Tweens: values driven over time by an ease, with delays, loops and completion callbacks.
// Everything runs on the main thread inside the frame loop's tween step.
#include <memory>
#include <vector>

#include "platform/reactive/BlockPool.h"
#include "platform/reactive/InplaceFunction.h"
#include "platform/engine/Ref.h"
#include "platform/tween/Ease.h"

namespace Engine {

enum class LoopType { Restart, Yoyo };

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;

    /// The ease of each loop; the default is OutQuad. A curve replaces the ease function.
    Tween& SetEase(Ease ease);
    Tween& SetEase(const AnimationCurve& curve);
    /// Seconds before the tween begins (its start values are read when it begins).
    Tween& SetDelay(float seconds);
    /// Number of loops; -1 loops without end.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// Runs once, after the last loop; not when the tween is killed without completing.
    Tween& OnComplete(InplaceFunction<void()> callback);
    /// The tween stops quietly once `target` has been destroyed.
    Tween& SetTarget(const Object& target);
    /// Move tweens: the end value is added to the start value.
    Tween& SetRelative(bool relative = true);

    /// Stops the tween; with `complete` it first jumps to its end and runs its completion.
    void Kill(bool complete = false);
    bool IsActive() const { return !killed_; }
    /// Length of one loop, without the delay.
    float Duration() const { return duration_; }
    /// Whole length: delay plus every loop (infinite loops report one loop).
    float FullDuration() const;
    const Object* Target() const { return target_.GetObject(); }

    /// Advances by `dt` seconds. Returns false once the tween is over (completed, killed or orphaned).
    bool Advance(float dt);
    /// Sets the value at `time` seconds into the tween (delay excluded); used by sequences.
    void Goto(float time);
    /// Reads start values now; called when the tween begins.
    void Begin();
    float Delay() const { return delay_; }
    /// False once the target set with SetTarget has been destroyed.
    bool TargetAlive() const { return !hasTarget_ || target_.GetObject() != nullptr; }
    /// Jumps to the end and runs the completion without ending the tween (a sequence's children).
    void CompleteInPlace();
    /// Runs again from the start, with the settings it has (start values read anew when it begins).
    void Restart();

protected:
    explicit Tween(float duration) : duration_(duration < 0 ? 0 : duration) {}
    void SetDuration(float duration) { duration_ = duration < 0 ? 0 : duration; }
    /// Reads the start value from the target.
    virtual void Capture() {}
    /// Writes the value for eased progress `e` of the current loop (0 start, 1 end).
    virtual void Apply(float e) = 0;
    /// Called once when the tween ends by completing, before the completion callback.
    virtual void OnCompleted() {}
    bool relative_ = false;

private:
    float Progress(float loopTime) const;
    void Complete();

    float duration_;
    float delay_ = 0;
    float elapsed_ = 0;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    Ease ease_ = Ease::OutQuad;
    /// The curve's keys when a curve replaces the ease, copied into kept blocks: easing a tween by
    /// a curve takes nothing from the heap.
    std::vector<Keyframe, BlockAllocator<Keyframe>> curve_;
    bool curveSet_ = false;
    InplaceFunction<void()> onComplete_;
    RefBase target_ = Ref<Object>();
    bool hasTarget_ = false;
    bool begun_ = false;
    bool killed_ = false;
    /// In the manager's list: playing it again must not list it twice.
    bool listed_ = false;
    friend class TweenManager;
};

using TweenPtr = std::shared_ptr<Tween>;

class Transform;

/// A local scale driven to an end value. One can be aimed anew and played again as often as
/// wanted, so a scale that changes often takes nothing from the heap.
class ScaleTween final : public Tween {
public:
    ScaleTween(Transform& t, const Vector3& end, float duration);
    /// From the scale at the next advance to `end` over `duration` seconds (delay and ease kept).
    void Retarget(const Vector3& end, float duration);
    const Transform& Driven() const { return *transform_; }

protected:
    void Capture() override;
    void Apply(float e) override;

private:
    Transform* transform_;
    Vector3 start_{1}, end_;
};

/// Shakes a local scale by `punch` and settles back: `vibrato` swings, each going `elasticity` (0 to
/// 1) as far past the start the other way. Like ScaleTween, one can be aimed anew and played again.
class PunchScaleTween final : public Tween {
public:
    PunchScaleTween(Transform& t, const Vector3& punch, float duration, int vibrato, float elasticity);
    /// A new shake of `punch` over `duration` seconds from the scale at the next advance.
    void Retarget(const Vector3& punch, float duration);
    const Transform& Driven() const { return *transform_; }

protected:
    void Capture() override;
    void Apply(float e) override;

private:
    Transform* transform_;
    Vector3 start_{1}, punch_;
    int vibrato_;
    float elasticity_;
};

/// A tween over any value through a getter and a setter (start read from the getter when it begins).
template <class T>
class ValueTween final : public Tween {
public:
    ValueTween(InplaceFunction<T()> getter, InplaceFunction<void(const T&)> setter, T end, float duration)
        : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)), end_(end), start_(end) {}

protected:
    void Capture() override {
        start_ = getter_();
        if constexpr (requires(T a, T b) { a + b; }) {
            if (relative_) end_ = start_ + end_;
        }
    }
    void Apply(float e) override { setter_(Mix(start_, end_, e)); }

private:
    static T Mix(const T& a, const T& b, float e) {
        if constexpr (std::is_same_v<T, Color>) {
            return {Lerp(a.r, b.r, e), Lerp(a.g, b.g, e), Lerp(a.b, b.b, e), Lerp(a.a, b.a, e)};
        } else if constexpr (std::is_same_v<T, Quaternion>) {
            return glm::slerp(a, b, e);
        } else {
            return a + (b - a) * e;
        }
    }
    InplaceFunction<T()> getter_;
    InplaceFunction<void(const T&)> setter_;
    T end_;
    T start_;
};

}  // namespace Engine
