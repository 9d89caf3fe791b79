#pragma once
// Value types of the engine layer and the game: glm underneath, game-engine conventions on top.
// Y is up, +Z forward, +X right; angles at the API are degrees.
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <cmath>
#include <cstdint>

namespace Engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

/// An RGBA colour, each channel in [0, 1].
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

namespace Vectors {
inline constexpr Vector3 Zero{0, 0, 0};
inline constexpr Vector3 One{1, 1, 1};
inline constexpr Vector3 Up{0, 1, 0};
inline constexpr Vector3 Down{0, -1, 0};
inline constexpr Vector3 Forward{0, 0, 1};
inline constexpr Vector3 Back{0, 0, -1};
inline constexpr Vector3 Right{1, 0, 0};
inline constexpr Vector3 Left{-1, 0, 0};
}  // namespace Vectors

inline constexpr float Pi = 3.14159265358979323846f;
inline constexpr float Deg2Rad = 0.017453292519943295f;
inline constexpr float Rad2Deg = 57.29577951308232f;

/// The identity rotation.
inline Quaternion IdentityRotation() { return Quaternion(1, 0, 0, 0); }

/// Rotation of `degrees` about `axis` (need not be normalised; a zero axis gives the identity).
inline Quaternion AngleAxis(float degrees, const Vector3& axis) {
    const float len = glm::length(axis);
    if (len <= 0.0f) return IdentityRotation();
    return glm::angleAxis(degrees * Deg2Rad, axis / len);
}

/// Rotation from Euler angles in degrees, applied Z, then X, then Y (the usual game-engine order).
inline Quaternion Euler(const Vector3& degrees) {
    return AngleAxis(degrees.y, Vectors::Up) * AngleAxis(degrees.x, Vectors::Right) *
           AngleAxis(degrees.z, Vectors::Forward);
}

/// Euler angles in degrees of a rotation, each in [0, 360), inverse of Euler().
Vector3 EulerAngles(const Quaternion& q);

/// Rotation whose forward (+Z) is `forward` and whose up is as close to `up` as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vectors::Up);

/// Linear interpolation, `t` unclamped.
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

/// Moves `current` towards `target` by at most `maxDelta`.
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

/// Shortest signed difference `target - current` of two angles in degrees, in (-180, 180].
float DeltaAngle(float current, float target);

/// Like MoveTowards for angles in degrees, taking the short way round.
float MoveTowardsAngle(float current, float target, float maxDelta);

/// Signed angle in degrees from `from` to `to` about `axis`.
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);

/// Vector scaled to length 1, or zero when it has no length.
inline Vector3 Normalized(const Vector3& v) {
    const float len = glm::length(v);
    return len > 1e-12f ? v / len : Vector3(0);
}

/// Translation, rotation and scale as one matrix (scale applied first).
inline Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s) {
    Matrix4x4 m = glm::mat4_cast(r);
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vector4(t, 1.0f);
    return m;
}

inline Vector3 TransformPoint(const Matrix4x4& m, const Vector3& p) { return Vector3(m * Vector4(p, 1.0f)); }
inline Vector3 TransformDirection(const Matrix4x4& m, const Vector3& d) { return Vector3(m * Vector4(d, 0.0f)); }

}  // namespace Engine
