#pragma once
// A tween made of tweens placed on one timeline: appended one after another, joined to run
// alongside the last one, with intervals and callbacks between them.
#include <vector>

#include "platform/reactive/BlockPool.h"
#include "platform/tween/Tween.h"

namespace Engine {

class Sequence final : public Tween {
public:
    Sequence() : Tween(0) { SetEase(Ease::Linear); }

    // Tweens placed in a sequence stop playing on their own: the sequence drives them.

    /// Starts `tween` when everything before it has ended.
    Sequence& Append(Tween& tween);
    /// Starts `tween` together with the last appended or joined one.
    Sequence& Join(Tween& tween);
    /// Starts `tween` at `time` seconds into the sequence.
    Sequence& Insert(float time, Tween& tween);
    /// Leaves `seconds` with nothing new starting.
    Sequence& AppendInterval(float seconds);
    /// Runs `callback` once when the timeline passes this point.
    Sequence& AppendCallback(InplaceFunction<void()> callback);

protected:
    void Apply(float e) override;
    void OnCompleted() override;

private:
    struct Entry {
        float start;
        TweenPtr tween;               // null for a callback
        InplaceFunction<void()> callback;
        bool done = false;
    };
    void Place(float start, Tween& tween);
    void Grow(float end);

    std::vector<Entry, BlockAllocator<Entry>> entries_;
    float lastStart_ = 0;
    float length_ = 0;
    float previousTime_ = -1;
};

using SequencePtr = std::shared_ptr<Sequence>;

}  // namespace Engine
