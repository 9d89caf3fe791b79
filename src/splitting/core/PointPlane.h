#pragma once
// The cutting plane: a point, a normal whose side is positive, and a rotation turning the up
// axis onto the normal (its inverse lays cap points flat).

#include "splitting/core/Math.h"

namespace Orvan::Splitting {

struct PointPlane {
    /// A point on the plane, world space.
    Vector3 point;
    /// Plane normal, world space, stored as given (not normalised); it points to the positive side.
    Vector3 normal;
    /// Turns (0, 1, 0) onto normal.
    Quaternion rotation;

    PointPlane() : point{0, 0, 0}, normal{0, 1, 0}, rotation(Quaternion::Identity()) {}
    /// Plane through `point` with `normal`; rotation is the shortest arc from up to normal.
    PointPlane(Vector3 point, Vector3 normal) : point(point), normal(normal), rotation(FromToRotation(Vector3{0, 1, 0}, normal)) {}
    /// Plane through `point` whose normal is the up axis turned by `rotation` (an object's x-z plane).
    PointPlane(Vector3 point, Quaternion rotation) : point(point), normal(Rotate(rotation, Vector3{0, 1, 0})), rotation(rotation) {}

    /// dot(normal, p - point): >= 0 on the positive side (the plane itself included).
    float SideValue(Vector3 p) const { return Dot(normal, p - point); }
    /// True when p is on the positive side or on the plane.
    bool IsPositive(Vector3 p) const { return SideValue(p) >= 0.0f; }
    /// True when point, normal and rotation are all finite.
    bool IsFinite() const { return Orvan::Splitting::IsFinite(point) && Orvan::Splitting::IsFinite(normal) && Orvan::Splitting::IsFinite(rotation); }
};

}  // namespace Orvan::Splitting
