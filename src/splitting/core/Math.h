#pragma once
// Value types and the handful of operations the splitter needs. Left-handed, y up; a triangle
// (a, b, c) faces the side that (b - a) x (c - a) points to. The types carry no default member
// initialisers so that large arrays of them can be allocated without being zeroed first;
// write `Vector3{}` for a zero value.

#include <cmath>
#include <cstdint>

namespace Orvan::Splitting {

struct Vector2 {
    float x, y;
    friend bool operator==(const Vector2&, const Vector2&) = default;
};

struct Vector3 {
    float x, y, z;
    friend bool operator==(const Vector3&, const Vector3&) = default;
};

struct Vector4 {
    float x, y, z, w;
    friend bool operator==(const Vector4&, const Vector4&) = default;
};

/// A rotation (x, y, z, w), unit length; the identity is (0, 0, 0, 1).
struct Quaternion {
    float x, y, z, w;
    friend bool operator==(const Quaternion&, const Quaternion&) = default;
    /// The rotation that turns nothing.
    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
};

/// A 4x4 matrix stored column-major: m[column * 4 + row]. Points are column vectors.
struct Matrix4x4 {
    float m[16];
    friend bool operator==(const Matrix4x4&, const Matrix4x4&) = default;
    /// Element at (row, column).
    constexpr float operator()(int row, int column) const { return m[column * 4 + row]; }
    constexpr float& operator()(int row, int column) { return m[column * 4 + row]; }
    /// The identity matrix.
    static constexpr Matrix4x4 Identity() { return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; }
};

/// An RGBA colour, channels nominally in [0, 1].
struct Color {
    float r, g, b, a;
    friend bool operator==(const Color&, const Color&) = default;
};

/// Skinning influences of one vertex: four (bone index, weight) slots.
struct BoneWeight {
    int32_t boneIndex0, boneIndex1, boneIndex2, boneIndex3;
    float weight0, weight1, weight2, weight3;
    friend bool operator==(const BoneWeight&, const BoneWeight&) = default;
    /// Bone index of slot k (0 to 3).
    int32_t Bone(int k) const { return k == 0 ? boneIndex0 : k == 1 ? boneIndex1 : k == 2 ? boneIndex2 : boneIndex3; }
    /// Weight of slot k (0 to 3).
    float Weight(int k) const { return k == 0 ? weight0 : k == 1 ? weight1 : k == 2 ? weight2 : weight3; }
    /// Sets slot k (0 to 3).
    void Set(int k, int32_t bone, float weight) {
        switch (k) {
            case 0: boneIndex0 = bone; weight0 = weight; break;
            case 1: boneIndex1 = bone; weight1 = weight; break;
            case 2: boneIndex2 = bone; weight2 = weight; break;
            default: boneIndex3 = bone; weight3 = weight; break;
        }
    }
};

inline constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
inline constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
inline constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
inline constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
inline constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline constexpr Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
inline constexpr Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
inline constexpr Vector4 operator*(Vector4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }

/// Dot product.
inline constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
/// Cross product (left-handed engine convention: same formula, handedness is in the axes).
inline constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
/// dot(v, v).
inline constexpr float SqrMagnitude(Vector3 v) { return Dot(v, v); }
/// dot(v, v) of a vector4.
inline constexpr float SqrMagnitude(Vector4 v) { return v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w; }

/// t clamped to [0, 1]; NaN becomes 0 so that a degenerate crossing can never spread NaN.
inline constexpr float Clamp01(float t) { return t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f; }

/// Clamped interpolation a + (b - a) * clamp(t, 0, 1).
inline constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { const float c = Clamp01(t); return {a.x + (b.x - a.x) * c, a.y + (b.y - a.y) * c}; }
inline constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    const float c = Clamp01(t);
    return {a.x + (b.x - a.x) * c, a.y + (b.y - a.y) * c, a.z + (b.z - a.z) * c};
}
inline constexpr Vector4 Lerp(Vector4 a, Vector4 b, float t) {
    const float c = Clamp01(t);
    return {a.x + (b.x - a.x) * c, a.y + (b.y - a.y) * c, a.z + (b.z - a.z) * c, a.w + (b.w - a.w) * c};
}
inline constexpr Color Lerp(Color a, Color b, float t) {
    const float c = Clamp01(t);
    return {a.r + (b.r - a.r) * c, a.g + (b.g - a.g) * c, a.b + (b.b - a.b) * c, a.a + (b.a - a.a) * c};
}

/// Approximate equality: squared distance below 1e-10 (distance below 1e-5).
inline constexpr bool Approximately(Vector3 a, Vector3 b) { return SqrMagnitude(a - b) < 1e-10f; }

/// v divided by its length when the length is above 1e-5, else the zero vector.
inline Vector4 Normalize(Vector4 v) {
    const float len = std::sqrt(SqrMagnitude(v));
    return len > 1e-5f ? v * (1.0f / len) : Vector4{0, 0, 0, 0};
}

/// Quaternion product a * b (apply b first, then a).
inline constexpr Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

/// v rotated by q (q v q^-1), q of unit length.
inline constexpr Vector3 Rotate(Quaternion q, Vector3 v) {
    const Vector3 u{q.x, q.y, q.z};
    const Vector3 t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
}

/// The conjugate divided by the squared norm.
inline constexpr Quaternion Inverse(Quaternion q) {
    const float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (!(n > 0.0f)) return Quaternion::Identity();
    const float s = 1.0f / n;
    return {-q.x * s, -q.y * s, -q.z * s, q.w * s};
}

/// Rotation of `radians` about a unit axis.
Quaternion AngleAxisRadians(float radians, Vector3 unitAxis);

/// The rotation of least angle that turns direction `from` into direction `to` (neither need
/// be unit length). Opposite directions give a half turn about an axis perpendicular to `from`;
/// a zero vector gives the identity.
Quaternion FromToRotation(Vector3 from, Vector3 to);

/// Matrix product a * b (apply b first).
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);

/// p transformed by the upper 3x4 part of m (rotation, scale, translation; no projective divide).
inline constexpr Vector3 MultiplyPoint3x4(const Matrix4x4& m, Vector3 p) {
    return {m.m[0] * p.x + m.m[4] * p.y + m.m[8] * p.z + m.m[12],
            m.m[1] * p.x + m.m[5] * p.y + m.m[9] * p.z + m.m[13],
            m.m[2] * p.x + m.m[6] * p.y + m.m[10] * p.z + m.m[14]};
}

/// Translation, rotation and scale composed as T * R * S.
Matrix4x4 TRS(Vector3 translation, Quaternion rotation, Vector3 scale);

/// True when every component is finite.
inline bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool IsFinite(Quaternion q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

}  // namespace Orvan::Splitting
