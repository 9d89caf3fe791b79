#pragma once
// Runs every live tween once per frame, and makes the common tweens of transforms and values. The
// one who runs the frames owns the manager (the game's host, a test's fixture), so no tween
// outlives the run that started it.
#include <vector>

#include "platform/engine/FrameHooks.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Sequence.h"

namespace Engine {

/// Axes a look-at turn may use.
enum class AxisConstraint { None, X, Y, Z };

class TweenManager final : public TweenHook {
public:
    /// Becomes the live instance; one at a time.
    TweenManager();
    /// Stops every tween (none completes).
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    /// The live instance, which the tween makers below play on.
    static TweenManager& Instance();
    static bool HasInstance();

    /// Starts running `tween` from the next Advance on.
    TweenPtr Play(TweenPtr tween);
    /// Takes a playing tween out of the list (a sequence adopts it) and hands over its ownership.
    TweenPtr Release(Tween& tween);
    /// Advances every tween by `dt` seconds; tweens started during this call begin next frame.
    void Advance(float dt) override;
    /// Stops every tween; with `complete` each jumps to its end and runs its completion first.
    void KillAll(bool complete = false);
    /// Stops the tweens whose target is `target`.
    void Kill(const Object& target, bool complete = false);
    std::size_t ActiveCount() const { return tweens_.size(); }

private:
    std::vector<TweenPtr> tweens_;
    std::vector<TweenPtr> running_;
    std::vector<TweenPtr> killing_;
};

/// The tweens of the game, each already playing, in kept blocks (BlockPool.h). Targets are set so
/// they stop quietly when the object is destroyed.
namespace Tweens {
Tween& Move(Transform& t, const Vector3& end, float duration);
Tween& LocalMove(Transform& t, const Vector3& end, float duration);
Tween& LocalMoveY(Transform& t, float endY, float duration);
/// Moves to `end` while hopping `numJumps` times with arcs `power` high.
Tween& Jump(Transform& t, const Vector3& end, float power, int numJumps, float duration);
Tween& Scale(Transform& t, const Vector3& end, float duration);
/// Shakes the local scale by `punch` and settles back: `vibrato` swings, `elasticity` in [0, 1]
/// is how far each swing goes past the start the other way.
Tween& PunchScale(Transform& t, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1);
/// Turns towards `point`; with an axis constraint only about that axis.
Tween& LookAt(Transform& t, const Vector3& point, float duration, AxisConstraint axis = AxisConstraint::None);
Tween& Rotate(Transform& t, const Quaternion& end, float duration);
/// A float through a getter and setter (alpha fades), stopping when `target` is destroyed.
Tween& Float(const Object& target, InplaceFunction<float()> get, InplaceFunction<void(const float&)> set, float end, float duration);
Tween& Colour(const Object& target, InplaceFunction<Color()> get, InplaceFunction<void(const Color&)> set, const Color& end,
              float duration);
/// Drives a colour through `gradient` from its start to its end.
Tween& GradientColour(const Object& target, const Gradient& gradient, InplaceFunction<void(const Color&)> set,
                      float duration);
/// An empty sequence, playing; fill it in the same frame.
Sequence& NewSequence();
}  // namespace Tweens

}  // namespace Engine
