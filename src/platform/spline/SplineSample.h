#pragma once
// One evaluated point of a spline: where it is, which way it runs, and how far along it lies.

#include "platform/engine/Math.h"

namespace Engine {

/// A point on a spline with its orthonormal frame. Written by SplineCurve::Evaluate and
/// SplineCurve::Project; plain data, cheap to keep one per system and reuse every frame.
struct SplineSample {
    /// World position on the curve.
    Vector3 position{0, 0, 0};
    /// Unit tangent in the direction of increasing percent.
    Vector3 forward{0, 0, 1};
    /// Unit up, perpendicular to forward (the spline's up turned to be square to the tangent).
    Vector3 up{0, 1, 0};
    /// Unit right = cross(up, forward): forward +Z with up +Y gives right +X.
    Vector3 right{1, 0, 0};
    /// Where the sample lies, in [0, 1], proportional to arc length from the start.
    double percent = 0.0;
};

/// Which way a travel along a spline goes.
enum class SplineDirection {
    Forward,   ///< towards percent 1
    Backward,  ///< towards percent 0
};

}  // namespace Engine
