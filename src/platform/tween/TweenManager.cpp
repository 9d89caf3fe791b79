/*
 * Holds the playing tweens, moves them on at each Advance and offers functions that build and
 * start them. A started tween is listed through Play, but its start value is read during a later
 * Advance, so callers can still chain settings on the returned reference. Completion callbacks may
 * call back in here, so Advance, KillAll and Kill each walk a list that newly started tweens are
 * not added to. The listed_ flag follows a tween in and out of the lists.
 */
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/reactive/BlockPool.h"
#include "platform/engine/Math.h"

namespace Engine {

namespace {

// Set by the constructor and cleared by the destructor; not owned.
TweenManager* theManager = nullptr;

/// Hops towards an end point: straight horizontally, `power`-high parabolas vertically.
class JumpTween final : public Tween {
public:
    JumpTween(Transform& t, const Vector3& end, float power, int jumps, float duration)
        : Tween(duration), transform_(&t), end_(end), power_(power), jumps_(std::max(1, jumps)) {
        // An even pace gives every hop the same length and time.
        SetEase(Ease::Linear);
    }

protected:
    void Capture() override { start_ = transform_->Position(); }
    void Apply(float e) override {
        Vector3 p = start_ + (end_ - start_) * e;
        const float hop = e * static_cast<float>(jumps_);
        // u runs from 0 to 1 within each hop, and 4u(1 - u) peaks at 1 halfway. With two jumps, e
        // = 0.25 gives hop 0.5, u 0.5 and the full power as height.
        const float u = hop - std::floor(hop);
        if (e < 1.0f) p.y += power_ * 4.0f * u * (1.0f - u);
        transform_->SetPosition(p);
    }

private:
    Transform* transform_;
    Vector3 start_{0}, end_;
    float power_;
    int jumps_;
};

// Keeps the gradient's keys in kept blocks: starting one takes nothing from the heap.
class GradientTween final : public Tween {
public:
    // Copies the keys, so the caller's gradient may change or go away while the tween plays.
    GradientTween(const Gradient& gradient, InplaceFunction<void(const Color&)> set, float duration)
        : Tween(duration),
          colorKeys_(gradient.colorKeys.begin(), gradient.colorKeys.end()),
          alphaKeys_(gradient.alphaKeys.begin(), gradient.alphaKeys.end()),
          set_(std::move(set)) {}

protected:
    void Apply(float e) override { set_(Gradient::Evaluate(colorKeys_, alphaKeys_, e)); }

private:
    std::vector<Gradient::ColorKey, BlockAllocator<Gradient::ColorKey>> colorKeys_;
    std::vector<Gradient::AlphaKey, BlockAllocator<Gradient::AlphaKey>> alphaKeys_;
    InplaceFunction<void(const Color&)> set_;
};

Tween& Start(TweenPtr tween, const Object& target) {
    // Taken before the pointer is moved away; the manager's list then keeps the tween alive.
    Tween& t = *tween;
    t.SetTarget(target);
    TweenManager::Instance().Play(std::move(tween));
    return t;
}

template <class T>
Tween& StartValue(const Object& target, InplaceFunction<T()> get, InplaceFunction<void(const T&)> set, const T& end,
                  float duration) {
    return Start(std::allocate_shared<ValueTween<T>>(BlockAllocator<ValueTween<T>>{}, std::move(get), std::move(set), end, duration),
                 target);
}

}  // namespace

TweenManager::TweenManager() {
    assert(theManager == nullptr && "one TweenManager at a time");
    theManager = this;
    // Room for what a level plays at once, so playing and killing take nothing from the heap.
    tweens_.reserve(256);
    // Advance swaps this list with tweens_, so both need the same room.
    running_.reserve(256);
    killing_.reserve(16);
}

TweenManager::~TweenManager() {
    // Runs while theManager is still set, and without completing, so no completion callbacks are
    // called.
    KillAll();
    if (theManager == this) theManager = nullptr;
}

TweenManager& TweenManager::Instance() {
    assert(theManager != nullptr && "no TweenManager");
    return *theManager;
}

bool TweenManager::HasInstance() { return theManager != nullptr; }

TweenPtr TweenManager::Play(TweenPtr tween) {
    // Without this check a tween played twice would be advanced twice per step.
    if (tween->listed_) return tween;
    tween->listed_ = true;
    tweens_.push_back(tween);
    return tween;
}

TweenPtr TweenManager::Release(Tween& tween) {
    // Held before the erase, which may drop the last other reference.
    TweenPtr owned = tween.shared_from_this();
    owned->listed_ = false;
    tweens_.erase(std::remove(tweens_.begin(), tweens_.end(), owned), tweens_.end());
    return owned;
}

void TweenManager::Advance(float dt) {
    // Callbacks may start or kill tweens: work on a snapshot, keep what is still running.
    running_.swap(tweens_);
    for (TweenPtr& t : running_) {
        if (!t->Advance(dt)) {
            // Clearing the flag lets Play list the tween again. The slot is only emptied here,
            // since erasing it would disturb the loop.
            t->listed_ = false;
            t.reset();
        }
    }
    running_.erase(std::remove(running_.begin(), running_.end(), nullptr), running_.end());
    // Tweens started by callbacks were put in tweens_ and now join behind the survivors, to be
    // advanced from the next call on. A, B, C with B ending and starting D leaves A, C, D.
    running_.insert(running_.end(), tweens_.begin(), tweens_.end());
    tweens_.clear();
    tweens_.swap(running_);
}

void TweenManager::KillAll(bool complete) {
    std::vector<TweenPtr> all;
    // The list is emptied first, so tweens started by completions land in a fresh one and survive
    // this call.
    all.swap(tweens_);
    for (TweenPtr& t : all) t->listed_ = false;
    // Also the ones being advanced right now, when a callback asks.
    for (TweenPtr& t : running_) {
        if (t) all.push_back(t);
    }
    // Tweens taken from running_ are only marked killed here; Advance drops them from its own
    // list.
    for (TweenPtr& t : all) t->Kill(complete);
    // The list keeps its room (with whatever the completions started).
    all.clear();
    if (all.capacity() > tweens_.capacity()) {
        all.insert(all.end(), tweens_.begin(), tweens_.end());
        tweens_.swap(all);
    }
}

void TweenManager::Kill(const Object& target, bool complete) {
    // The kept list, unless a completion called in here is using it.
    std::vector<TweenPtr> matching;
    matching.swap(killing_);
    for (TweenPtr& t : tweens_) {
        if (t->Target() == &target) matching.push_back(t);
    }
    for (TweenPtr& t : running_) {
        if (t && t->Target() == &target) matching.push_back(t);
    }
    // Taken off the list before the first Kill, because a completion may start tweens and so
    // change tweens_.
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                                 [&](const TweenPtr& t) {
                                     if (t->Target() != &target) return false;
                                     t->listed_ = false;
                                     return true;
                                 }),
                  tweens_.end());
    for (TweenPtr& t : matching) t->Kill(complete);
    matching.clear();
    if (matching.capacity() > killing_.capacity()) killing_.swap(matching);
}

namespace Tweens {

// The lambdas keep only a reference to t. Passing t as the target too makes Advance stop before
// using them once t is destroyed.
Tween& Move(Transform& t, const Vector3& end, float duration) {
    return StartValue<Vector3>(t, [&t] { return t.Position(); }, [&t](const Vector3& v) { t.SetPosition(v); }, end,
                               duration);
}

Tween& LocalMove(Transform& t, const Vector3& end, float duration) {
    return StartValue<Vector3>(t, [&t] { return t.LocalPosition(); }, [&t](const Vector3& v) { t.SetLocalPosition(v); },
                               end, duration);
}

Tween& LocalMoveY(Transform& t, float endY, float duration) {
    return StartValue<float>(
        t, [&t] { return t.LocalPosition().y; },
        [&t](const float& y) {
            // Read afresh at every step, so x and z stay free for others to move.
            Vector3 p = t.LocalPosition();
            p.y = y;
            t.SetLocalPosition(p);
        },
        endY, duration);
}

Tween& Jump(Transform& t, const Vector3& end, float power, int numJumps, float duration) {
    return Start(std::allocate_shared<JumpTween>(BlockAllocator<JumpTween>{}, t, end, power, numJumps, duration), t);
}

Tween& Scale(Transform& t, const Vector3& end, float duration) {
    return StartValue<Vector3>(t, [&t] { return t.LocalScale(); }, [&t](const Vector3& v) { t.SetLocalScale(v); }, end,
                               duration);
}

Tween& PunchScale(Transform& t, const Vector3& punch, float duration, int vibrato, float elasticity) {
    return Start(
        std::allocate_shared<PunchScaleTween>(BlockAllocator<PunchScaleTween>{}, t, punch, duration, vibrato, elasticity), t);
}

// The end rotation is worked out now, from the present position; it does not follow later movement
// or wait for a delay. A constraint drops its own component of the direction, so Y leaves a turn
// about the vertical axis.
Tween& LookAt(Transform& t, const Vector3& point, float duration, AxisConstraint axis) {
    Vector3 dir = point - t.Position();
    Vector3 up = Vectors::Up;
    switch (axis) {
        case AxisConstraint::Y: dir.y = 0; break;
        case AxisConstraint::X:
            dir.x = 0;
            up = t.Up();
            break;
        case AxisConstraint::Z:
            dir.z = 0;
            up = t.Up();
            break;
        case AxisConstraint::None: break;
    }
    // A direction too short to give a heading keeps the present rotation, as when axis Y meets a
    // point straight above.
    const Quaternion end = glm::length(dir) > 1e-6f ? LookRotation(dir, up) : t.Rotation();
    return Rotate(t, end, duration);
}

// ValueTween blends quaternions with slerp and not component by component, so the steps between
// stay rotations.
Tween& Rotate(Transform& t, const Quaternion& end, float duration) {
    return StartValue<Quaternion>(t, [&t] { return t.Rotation(); }, [&t](const Quaternion& q) { t.SetRotation(q); }, end,
                                  duration);
}

// The target is only watched for its lifetime; whatever get and set refer to must last as long as
// it does.
Tween& Float(const Object& target, InplaceFunction<float()> get, InplaceFunction<void(const float&)> set, float end,
             float duration) {
    return StartValue<float>(target, std::move(get), std::move(set), end, duration);
}

Tween& Colour(const Object& target, InplaceFunction<Color()> get, InplaceFunction<void(const Color&)> set, const Color& end,
              float duration) {
    return StartValue<Color>(target, std::move(get), std::move(set), end, duration);
}

Tween& GradientColour(const Object& target, const Gradient& gradient, InplaceFunction<void(const Color&)> set,
                      float duration) {
    return Start(std::allocate_shared<GradientTween>(BlockAllocator<GradientTween>{}, gradient, std::move(set), duration), target);
}

// Listed at once with a duration of 0, so it must be filled before the next Advance or it
// completes empty.
Sequence& NewSequence() {
    auto sequence = std::allocate_shared<Sequence>(BlockAllocator<Sequence>{});
    Sequence& s = *sequence;
    TweenManager::Instance().Play(std::move(sequence));
    return s;
}

}  // namespace Tweens

}  // namespace Engine
