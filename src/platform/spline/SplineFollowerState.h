#pragma once
// Moves a point along a spline at a steady speed, one frame at a time.
//
// The follower keeps only its own state (percent, speed, wrap mode); the spline is passed to every
// call, so a follower never holds a pointer that could outlive the spline it runs on. Placing an
// object is one call: Advance() returns the sample to put it at.

#include "platform/spline/SplineCurve.h"
#include "platform/spline/SplineSample.h"

namespace Engine {

/// What a follower does when it runs off an end of its spline.
enum class SplineWrapMode {
    Stop,      ///< stays at the end; EndReached() turns true
    Loop,      ///< carries on from the other end
    PingPong,  ///< turns round and runs back
};

class SplineFollowerState {
public:
    /// Follow speed in world units per second; negative runs towards percent 0. 0 stands still.
    void SetFollowSpeed(float unitsPerSecond) { followSpeed_ = unitsPerSecond; }
    /// Follow speed in world units per second.
    float FollowSpeed() const { return followSpeed_; }

    /// What happens at the ends (Stop unless set).
    void SetWrapMode(SplineWrapMode mode) { wrapMode_ = mode; }
    SplineWrapMode WrapMode() const { return wrapMode_; }

    /// Lets Advance() move the follower again (a new follower is following).
    void Start() { following_ = true; }
    /// Freezes the follower where it is; Advance() still reports the sample there.
    void Stop() { following_ = false; }
    /// True between Start() and Stop().
    bool IsFollowing() const { return following_; }

    /// Jumps to `percent` (clamped to [0, 1]).
    void SetPercent(double percent);
    /// Where the follower is, in [0, 1].
    double Percent() const { return percent_; }
    /// Jumps to `distance` world units from the start of `spline` (clamped to the spline).
    void SetDistance(const SplineCurve& spline, double distance);
    /// Distance in world units from the start of `spline`.
    double Distance(const SplineCurve& spline) const { return percent_ * spline.CalculateLength(); }

    /// True when, in Stop mode, the follower stands at the end its speed drives it towards.
    bool EndReached() const;
    /// True only after the Advance() in which the follower arrived at that end.
    bool JustReachedEnd() const { return justReachedEnd_; }

    /// Moves by FollowSpeed() x `deltaSeconds` along `spline` (when following) and returns the
    /// sample to place the object at. The sample is the follower's own and is overwritten by the
    /// next call; no allocation.
    const SplineSample& Advance(const SplineCurve& spline, float deltaSeconds);
    /// Advance() and then `place(sample)`, e.g. a lambda that sets a transform's position and
    /// forward.
    template <class Place>
    const SplineSample& Advance(const SplineCurve& spline, float deltaSeconds, Place&& place) {
        const SplineSample& sample = Advance(spline, deltaSeconds);
        place(sample);
        return sample;
    }
    /// The sample written by the last Advance().
    const SplineSample& Sample() const { return sample_; }

private:
    SplineSample sample_;
    double percent_ = 0.0;
    float followSpeed_ = 0.0f;
    // +1 or -1: the way a PingPong follower currently runs, relative to its speed.
    float pingPongSign_ = 1.0f;
    SplineWrapMode wrapMode_ = SplineWrapMode::Stop;
    bool following_ = true;
    bool justReachedEnd_ = false;
};

}  // namespace Engine
