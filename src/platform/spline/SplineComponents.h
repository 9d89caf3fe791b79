#pragma once
// The spline toolkit as scene components: a route's centre line and an object that follows one.
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/spline/SplineCurve.h"
#include "platform/spline/SplineFollowerState.h"

namespace Engine {

/// A spline through control points given in the object's local space; queries are in world space.
class SplineComputer final : public Component {
    ENGINE_COMPONENT(SplineComputer)
public:
    /// Control points, local space of this object.
    std::vector<Vector3> Points;

    /// Re-reads Points and the object's pose; call after moving either.
    void Rebuild();
    /// The world-space curve (built on first use).
    const SplineCurve& Curve() const;

    void Evaluate(double percent, SplineSample& out) const { Curve().Evaluate(percent, out); }
    Vector3 EvaluatePosition(double percent) const { return Curve().EvaluatePosition(percent); }
    double Travel(double fromPercent, float distance, SplineDirection direction = SplineDirection::Forward) const {
        return Curve().Travel(fromPercent, distance, direction);
    }
    void Project(const Vector3& point, SplineSample& out, double from = 0.0, double to = 1.0) const {
        Curve().Project(point, out, from, to);
    }
    float CalculateLength(double from = 0.0, double to = 1.0) const {
        return static_cast<float>(Curve().CalculateLength(from, to));
    }

    void DescribeFields(FieldVisitor& v) override { v("Points", Points); }

protected:
    void OnActivated() override { Rebuild(); }

private:
    mutable SplineCurve curve_;
    mutable bool built_ = false;
};

/// Moves its object along a spline at a follow speed; a speed of 0 holds it where it is.
class SplineFollower final : public Behaviour {
    ENGINE_COMPONENT(SplineFollower)
public:
    Ref<SplineComputer> Spline;
    /// Units per second; negative runs backwards.
    float FollowSpeed = 0;
    /// Where on the spline it starts, 0..1.
    float StartPercent = 0;
    /// Keep the object's rotation facing along the spline.
    bool FaceForward = true;

    void SetFollowSpeed(float speed) { FollowSpeed = speed; }
    double Percent() const { return state_.Percent(); }
    /// Moves `deltaSeconds` worth along the spline and places the object there.
    void Advance(float deltaSeconds);

    void DescribeFields(FieldVisitor& v) override {
        v("Spline", Spline);
        v("FollowSpeed", FollowSpeed);
        v("StartPercent", StartPercent);
        v("FaceForward", FaceForward);
    }

protected:
    void Start() override;
    void Update() override;

private:
    void Place(const SplineSample& sample);
    SplineFollowerState state_;
};

}  // namespace Engine
