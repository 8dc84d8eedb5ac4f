/*
 * Does rigid-pose algebra with quaternion products and mirrors engine vectors and rotations into
 * OpenXR's axes. Compose and Inverse both go through Rotate, which forms q * v * conjugate(q);
 * that equals a pure rotation only for unit quaternions, which IsValidPose tests for.
 */
#include "xr-sim/SimPose.h"

#include <cmath>

namespace xrsim {
namespace {

XrQuaternionf Multiply(const XrQuaternionf& a, const XrQuaternionf& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

XrQuaternionf Conjugate(const XrQuaternionf& q) { return {-q.x, -q.y, -q.z, q.w}; }

XrVector3f Rotate(const XrQuaternionf& q, const XrVector3f& v) {
    const XrQuaternionf r = Multiply(Multiply(q, {v.x, v.y, v.z, 0}), Conjugate(q));
    return {r.x, r.y, r.z};
}

} // namespace

XrVector3f ToXr(eng::Vec3 v) { return {v.x, v.y, -v.z}; }
// Mirroring z keeps the sense of a turn about z and reverses turns about x and y, hence the two
// sign changes.
XrQuaternionf ToXr(eng::Quat q) { return {-q.x, -q.y, q.z, q.w}; }

XrPosef Compose(const XrPosef& a, const XrPosef& b) {
    const XrVector3f moved = Rotate(a.orientation, b.position);
    return {Multiply(a.orientation, b.orientation),
            {a.position.x + moved.x, a.position.y + moved.y, a.position.z + moved.z}};
}

XrPosef Inverse(const XrPosef& p) {
    const XrQuaternionf q = Conjugate(p.orientation);
    const XrVector3f t = Rotate(q, p.position);
    return {q, {-t.x, -t.y, -t.z}};
}

bool IsValidPose(const XrPosef& p) {
    const XrQuaternionf& q = p.orientation;
    // Bounding the squared length avoids a root. A NaN component makes the comparison false, so
    // such a pose is refused.
    const float lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // Single-precision rounding of a normalised quaternion stays far inside this.
    return std::abs(lengthSquared - 1.0f) <= 1e-3f && std::isfinite(p.position.x) && std::isfinite(p.position.y) &&
           std::isfinite(p.position.z);
}

} // namespace xrsim
