/*
 * Plays child tweens and callbacks from one timeline. Placing a child takes it out of the
 * manager's list and stretches the sequence's duration to cover it; Apply then turns progress back
 * into seconds and moves each started child there. An entry's done flag stops it from finishing
 * twice, until time runs backwards and clears the flags.
 */
#include "platform/tween/Sequence.h"

#include <algorithm>

#include "platform/tween/TweenManager.h"

namespace Engine {

void Sequence::Grow(float end) {
    length_ = std::max(length_, end);
    SetDuration(length_);
}

// Start and length are fixed here, so a child's delay, duration and loops must be set before it is
// placed. Placed at 2 with delay 0.5 and duration 1, it starts at 2.5 and ends at 3.5.
void Sequence::Place(float start, Tween& tween) {
    TweenPtr owned = TweenManager::Instance().Release(tween);
    entries_.push_back({start + tween.Delay(), owned, nullptr});
    Grow(start + tween.FullDuration());
}

Sequence& Sequence::Append(Tween& tween) {
    // Taken before Place grows the length, so a following Join starts alongside this tween and not
    // after it.
    lastStart_ = length_;
    Place(length_, tween);
    return *this;
}

Sequence& Sequence::Join(Tween& tween) {
    Place(lastStart_, tween);
    return *this;
}

Sequence& Sequence::Insert(float time, Tween& tween) {
    Place(time, tween);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    Grow(length_ + std::max(0.0f, seconds));
    return *this;
}

Sequence& Sequence::AppendCallback(InplaceFunction<void()> callback) {
    entries_.push_back({length_, nullptr, std::move(callback)});
    return *this;
}

void Sequence::Apply(float e) {
    const float time = e * length_;
    if (time < previousTime_) {
        // A new loop: children play again from their start.
        for (Entry& entry : entries_) entry.done = false;
    }
    previousTime_ = time;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& entry = entries_[i];
        if (entry.done || time < entry.start) continue;
        if (!entry.tween) {
            entry.done = true;
            if (entry.callback) entry.callback();
            continue;
        }
        if (!entry.tween->TargetAlive()) {
            entry.done = true;
            continue;
        }
        const float local = time - entry.start;
        const float childLength = entry.tween->FullDuration() - entry.tween->Delay();
        if (local >= childLength) {
            entry.done = true;
            // Does not mark the child killed, so the next loop can play it again.
            entry.tween->CompleteInPlace();
        } else {
            entry.tween->Goto(local);
        }
    }
}

void Sequence::OnCompleted() {
    // Reaching the end in one jump still runs every child's completion.
    Apply(1.0f);
}

}  // namespace Engine
