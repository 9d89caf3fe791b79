#pragma once
// A ray and an infinite plane, with the plane–ray intersection that steering and aiming use.
#include "platform/engine/Math.h"

namespace Engine {

/// A half line: an origin and a unit direction.
struct Ray {
    Vector3 origin{0, 0, 0};
    /// Always unit length (a zero direction stays zero).
    Vector3 direction{0, 0, 1};

    Ray() = default;
    Ray(const Vector3& origin_, const Vector3& direction_) : origin(origin_), direction(Normalized(direction_)) {}

    /// The point `distance` units along the ray.
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// The plane of points p with dot(normal, p) + distance = 0.
struct Plane {
    /// Unit normal; the side it points to is the positive side.
    Vector3 normal{0, 1, 0};
    /// Signed distance of the origin from the plane, along -normal.
    float distance = 0.0f;

    Plane() = default;
    /// The plane through `point` facing `normal` (normalised here).
    Plane(const Vector3& inNormal, const Vector3& point) : normal(Normalized(inNormal)), distance(-glm::dot(normal, point)) {}
    /// The plane at signed distance `d` (see `distance`) facing `normal` (normalised here).
    Plane(const Vector3& inNormal, float d) : normal(Normalized(inNormal)), distance(d) {}

    /// Signed distance of `point` from the plane, positive on the normal's side.
    float GetDistanceToPoint(const Vector3& point) const { return glm::dot(normal, point) + distance; }
    /// Whether `point` is on the positive side.
    bool GetSide(const Vector3& point) const { return GetDistanceToPoint(point) > 0.0f; }
    /// The point of the plane nearest `point`.
    Vector3 ClosestPointOnPlane(const Vector3& point) const { return point - normal * GetDistanceToPoint(point); }

    /// Intersects `ray` with the plane. True when it meets the plane ahead of its origin, with
    /// `enter` = the distance along the ray. A ray parallel to the plane gives false and 0; a plane
    /// behind the ray gives false and the (negative) distance backwards.
    bool Raycast(const Ray& ray, float& enter) const {
        const float along = glm::dot(ray.direction, normal);
        const float height = -glm::dot(ray.origin, normal) - distance;
        if (std::fabs(along) < 1e-6f) {
            enter = 0.0f;
            return false;
        }
        enter = height / along;
        return enter > 0.0f;
    }
};

}  // namespace Engine
