/*
 * Converts between rotations, directions and degree angles.
 */
#include "platform/engine/Math.h"

namespace Engine {

Vector3 EulerAngles(const Quaternion& q) {
    // Inverse of Y * X * Z: read the rotated basis.
    const glm::mat3 m = glm::mat3_cast(q);
    // Rounding can push the entry just past 1, where asin would return NaN.
    const float sx = Clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // At x near 90 or -90 the y and z turns share an axis, so z is fixed at 0 and y takes
        // both: Euler (90, 30, 10) reads back as (90, 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    auto wrap = [](float deg) {
        deg = std::fmod(deg, 360.0f);
        return deg < 0 ? deg + 360.0f : deg;
    };
    return {wrap(x * Rad2Deg), wrap(y * Rad2Deg), wrap(z * Rad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = Normalized(forward);
    if (glm::length(f) == 0.0f) return IdentityRotation();
    Vector3 r = glm::cross(up, f);
    // `up` is parallel to `f` or zero, so another axis that cannot be parallel to `f` stands in.
    if (glm::length(r) < 1e-6f) r = glm::cross(std::fabs(f.y) < 0.99f ? Vectors::Up : Vectors::Forward, f);
    r = Normalized(r);
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

float DeltaAngle(float current, float target) {
    float d = std::fmod(target - current, 360.0f);
    // From 350 to 10, fmod leaves -340, which becomes 20; exactly -180 becomes 180.
    if (d <= -180.0f) d += 360.0f;
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float d = DeltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    // The result is not wrapped: 350 towards 10 by 15 gives 365.
    return MoveTowards(current, current + d, maxDelta);
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    const Vector3 a = Normalized(from), b = Normalized(to);
    const float unsignedAngle = std::acos(Clamp(glm::dot(a, b), -1.0f, 1.0f)) * Rad2Deg;
    return glm::dot(axis, glm::cross(a, b)) < 0 ? -unsignedAngle : unsignedAngle;
}

}  // namespace Engine
