/*
 * Bakes an object's local control points into a world-space curve and moves another object along
 * it. Each frame Update() passes the frame time to Advance(), which steps the follower state over
 * the curve and hands the sample to Place().
 */
#include "platform/spline/SplineComponents.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace Engine {

void SplineComputer::Rebuild() {
    std::vector<Vector3> world;
    world.reserve(Points.size());
    const Matrix4x4 m = GetTransform().LocalToWorldMatrix();
    for (const Vector3& p : Points) world.push_back(TransformPoint(m, p));
    curve_.SetPoints(std::move(world));
    curve_.Rebuild();
    built_ = true;
}

const SplineCurve& SplineComputer::Curve() const {
    if (!built_) const_cast<SplineComputer*>(this)->Rebuild();
    return curve_;
}

void SplineFollower::Start() {
    state_.SetPercent(StartPercent);
    if (SplineComputer* spline = Spline.Get()) {
        SplineSample sample;
        spline->Evaluate(StartPercent, sample);
        Place(sample);
    }
}

void SplineFollower::Update() { Advance(Time::DeltaTime()); }

void SplineFollower::Advance(float deltaSeconds) {
    SplineComputer* spline = Spline.Get();
    // Returning before Place() leaves the transform untouched while the speed is 0.
    if (!spline || FollowSpeed == 0.0f) return;
    // Copied on every step, so a changed FollowSpeed takes effect at the next Advance().
    state_.SetFollowSpeed(FollowSpeed);
    Place(state_.Advance(spline->Curve(), deltaSeconds));
}

void SplineFollower::Place(const SplineSample& sample) {
    Transform& t = GetTransform();
    t.SetPosition(sample.position);
    if (FaceForward) t.SetRotation(LookRotation(sample.forward, sample.up));
}

}  // namespace Engine
