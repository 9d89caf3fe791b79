#include "splitting/core/Math.h"

#include <algorithm>

namespace Orvan::Splitting {

Quaternion AngleAxisRadians(float radians, Vector3 a) {
    const float s = std::sin(radians * 0.5f);
    return {a.x * s, a.y * s, a.z * s, std::cos(radians * 0.5f)};
}

namespace {
// Unit vector without overflow or underflow in the squared length: scale by the largest
// component first, so a normal of 1e-30 still has a direction.
bool SafeNormalize(Vector3 v, Vector3& out) {
    const float m = std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
    if (!(m > 0.0f) || !std::isfinite(m)) return false;
    const Vector3 s = v * (1.0f / m);
    out = s * (1.0f / std::sqrt(SqrMagnitude(s)));
    return true;
}
}  // namespace

Quaternion FromToRotation(Vector3 from, Vector3 to) {
    Vector3 f, t;
    if (!SafeNormalize(from, f) || !SafeNormalize(to, t)) return Quaternion::Identity();
    const float d = Dot(f, t);
    if (d < -0.999999f) {
        // Half turn about any axis perpendicular to `from`.
        Vector3 axis = Cross(Vector3{1, 0, 0}, f);
        if (SqrMagnitude(axis) < 1e-6f) axis = Cross(Vector3{0, 0, 1}, f);
        Vector3 unit;
        SafeNormalize(axis, unit);
        return {unit.x, unit.y, unit.z, 0.0f};
    }
    // q = (cross, 1 + dot) normalised: the half-angle construction.
    const Vector3 c = Cross(f, t);
    Quaternion q{c.x, c.y, c.z, 1.0f + d};
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    const float s = 1.0f / n;
    return {q.x * s, q.y * s, q.z * s, q.w * s};
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += a(row, k) * b(k, c);
            r(row, c) = s;
        }
    }
    return r;
}

Matrix4x4 TRS(Vector3 t, Quaternion q, Vector3 s) {
    const Vector3 ax = Rotate(q, Vector3{1, 0, 0}) * s.x;
    const Vector3 ay = Rotate(q, Vector3{0, 1, 0}) * s.y;
    const Vector3 az = Rotate(q, Vector3{0, 0, 1}) * s.z;
    return {{ax.x, ax.y, ax.z, 0, ay.x, ay.y, ay.z, 0, az.x, az.y, az.z, 0, t.x, t.y, t.z, 1}};
}

}  // namespace Orvan::Splitting
