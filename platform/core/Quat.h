#pragma once
// Rotation quaternion of four 32-bit floats (x, y, z, w). Euler angles apply z, then x, then y
// (q = qy * qx * qz) and read back in 0..360 degrees.

#include "platform/core/Vec3.h"

namespace eng {

struct Quat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat Identity() { return {0, 0, 0, 1}; }
    constexpr bool operator==(const Quat&) const = default;

    // Rotation of `degrees` about `axis` (normalised here).
    static Quat AngleAxis(float degrees, Vec3 axis);
    static Quat Euler(float xDeg, float yDeg, float zDeg);
    static Quat Euler(Vec3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // The rotation whose forward axis is `forward` and whose up axis lies as close to `up` as possible.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
    // The shortest rotation that turns direction `from` onto direction `to`.
    static Quat FromToRotation(Vec3 from, Vec3 to);
    // Angle between two rotations, in degrees (0..180).
    static float Angle(Quat a, Quat b);
    static float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static Quat Lerp(Quat a, Quat b, float t);   // normalised linear interpolation, clamped t
    static Quat Slerp(Quat a, Quat b, float t);  // spherical, clamped t
    static Quat SlerpUnclamped(Quat a, Quat b, float t);
    static Quat RotateTowards(Quat from, Quat to, float maxDegrees);
    static Quat Inverse(Quat q) { return {-q.x, -q.y, -q.z, q.w}; }

    Quat Normalized() const;
    // Euler angles in degrees, each in 0..360.
    Vec3 EulerAngles() const;
    // Angle in degrees (0..360) and unit axis of this rotation.
    void ToAngleAxis(float& degrees, Vec3& axis) const;

    Quat operator*(const Quat& o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vec3 operator*(Vec3 v) const {
        // v' = v + 2w(u x v) + 2u x (u x v), u = (x, y, z)
        Vec3 u{x, y, z};
        Vec3 t = Vec3::Cross(u, v) * 2.0f;
        return v + t * w + Vec3::Cross(u, t);
    }
};

} // namespace eng
