/*
 * Provides the vector arithmetic that the rotation code builds on, as small value operations
 * without shared state. Functions that divide by a length first test for a tiny or zero one and
 * return a defined result, so degenerate input does not spread NaN. Lerp clamps t and hands over
 * to LerpUnclamped, and ProjectOnPlane subtracts what Project finds.
 */
#pragma once
// Three 32-bit floats: positions in metres, directions, velocities, Euler angles in degrees, scales.
// Left-handed coordinates: x right, y up, z forward.

#include "platform/core/Mathf.h"

#include <cmath>

namespace eng {

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Down() { return {0, -1, 0}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
    static constexpr Vec3 Left() { return {-1, 0, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
    static constexpr Vec3 Back() { return {0, 0, -1}; }

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vec3&) const = default;
    // Any index other than 0 or 1 selects z; there is no range check.
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    Vec3 Normalized() const {
        float m = Magnitude();
        // Lengths up to 1e-5 give exactly zero, which Quat relies on: it compares SqrMagnitude()
        // with 0 to detect a missing direction.
        return m > 1e-5f ? *this / m : Zero();
    }

    static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters, since swapping the arguments negates the result. Right x Up gives Forward.
    static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Magnitude(); }
    static Vec3 Lerp(Vec3 a, Vec3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static constexpr Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static Vec3 Project(Vec3 v, Vec3 onNormal) {
        float sqr = onNormal.SqrMagnitude();
        // Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) onto
        // (2, 0, 0) is 6 / 4 = 1.5 times it, or (3, 0, 0). A near-zero normal gives zero, so
        // ProjectOnPlane then returns v unchanged.
        return sqr < 1e-12f ? Zero() : onNormal * (Dot(v, onNormal) / sqr);
    }
    static Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal) { return v - Project(v, planeNormal); }
    static Vec3 ClampMagnitude(Vec3 v, float maxLength) {
        float m = v.Magnitude();
        return m > maxLength && m > 0.0f ? v * (maxLength / m) : v;
    }
    // Unsigned angle between two directions, in degrees.
    static float Angle(Vec3 a, Vec3 b) {
        float denom = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
        if (denom < 1e-15f) return 0.0f;
        // Rounding can carry the cosine of parallel vectors slightly past 1, and acos would return
        // NaN without the clamp.
        return std::acos(Mathf::Clamp(Dot(a, b) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    static Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance) {
        Vec3 delta = target - current;
        float dist = delta.Magnitude();
        // Returning the target itself prevents overshoot and lets callers compare for arrival
        // exactly. The zero test matters for a negative maxDistance, which otherwise moves away
        // from the target.
        if (dist <= maxDistance || dist == 0.0f) return target;
        return current + delta * (maxDistance / dist);
    }
    // Interpolates Euler angles component by component along the shortest way round.
    static Vec3 LerpAngles(Vec3 a, Vec3 b, float t) {
        // The result is not wrapped: halfway from 350 to 10 the difference is 20, giving 360
        // rather than 0.
        return {Mathf::LerpAngle(a.x, b.x, t), Mathf::LerpAngle(a.y, b.y, t), Mathf::LerpAngle(a.z, b.z, t)};
    }
};

constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

} // namespace eng
