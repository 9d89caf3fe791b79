#pragma once
// Conversions between the engine's glm values and Bullet's (inside the physics module only).
#include <btBulletDynamicsCommon.h>

#include "platform/engine/Math.h"

namespace Engine::Detail {

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline btTransform ToBt(const Vector3& position, const Quaternion& rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline Quaternion FromBt(const btQuaternion& q) { return glm::normalize(Quaternion(q.w(), q.x(), q.y(), q.z())); }

/// What a Bullet collision object's user index says it stands for.
inline constexpr int kColliderObject = 1;
inline constexpr int kBodyObject = 2;

/// Broadphase groups: static colliders only meet bodies (and the triggers riding on bodies).
inline constexpr int kStaticGroup = 1;
inline constexpr int kBodyGroup = 2;

}  // namespace Engine::Detail
