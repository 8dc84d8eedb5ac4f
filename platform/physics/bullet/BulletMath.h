#pragma once
// Conversions between the engine's math types and Bullet's. Both use the same quaternion algebra and
// the same axes, so values copy across unchanged.

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"

#include <btBulletDynamicsCommon.h>

namespace eng::bullet {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline btTransform ToBt(Vec3 position, Quat rotation) { return btTransform(ToBt(rotation), ToBt(position)); }
inline Vec3 ToVec3(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat ToQuat(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

} // namespace eng::bullet
