/*
 * Builds, blends and takes apart rotations. Axes and directions are normalised on the way in, and
 * one too short to normalise yields the identity instead of NaN. Euler multiplies three AngleAxis
 * turns, while LookRotation builds a perpendicular basis for FromBasis. Slerp and RotateTowards
 * both end in SlerpUnclamped. Since q and -q are the same rotation, the blends and Angle pick the
 * sign that gives the shorter way.
 */
#include "platform/core/Quat.h"

#include <cmath>

namespace eng {
namespace {

Quat FromBasis(Vec3 r, Vec3 u, Vec3 f) {
    // Columns r, u, f of the rotation matrix; the standard trace-based conversion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch divides by s, four times the component it solves first, so the branch is chosen
    // to keep that component well away from zero. A half turn about x has trace -1 and m00 = 1,
    // giving s = 4 and x = 1, where the first branch would divide by zero.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

} // namespace

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.Normalized();
    if (n.SqrMagnitude() == 0.0f) return Identity();
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    Quat qx = AngleAxis(xDeg, Vec3::Right());
    Quat qy = AngleAxis(yDeg, Vec3::Up());
    Quat qz = AngleAxis(zDeg, Vec3::Forward());
    // EulerAngles takes its matrix elements from this same order, so the two must change together.
    return qy * qx * qz;
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.0f) return Identity();
    Vec3 r = Vec3::Cross(up, f).Normalized();
    // An `up` parallel to `forward` leaves no right axis, so roll is given up and the shortest
    // turn from +z is used.
    if (r.SqrMagnitude() == 0.0f) return FromToRotation(Vec3::Forward(), f);
    Vec3 u = Vec3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = from.Normalized();
    Vec3 b = to.Normalized();
    if (a.SqrMagnitude() == 0.0f || b.SqrMagnitude() == 0.0f) return Identity();
    float d = Mathf::Clamp(Vec3::Dot(a, b), -1.0f, 1.0f);
    if (d > 0.999999f) return Identity();
    if (d < -0.999999f) {
        // Opposite directions: turn half way round any axis perpendicular to `a`.
        Vec3 axis = Vec3::Cross(Vec3::Right(), a);
        // When `a` lies along x the first cross product vanishes; up is then perpendicular to it.
        if (axis.SqrMagnitude() < 1e-6f) axis = Vec3::Cross(Vec3::Up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vec3 c = Vec3::Cross(a, b);
    // Normalising (a x b, 1 + d) halves the angle without trigonometry: at 90 degrees it is (c, 1)
    // with c of length 1, so w becomes 0.7071, the cosine of 45. Near d = -1 both parts vanish,
    // hence the case above.
    return Quat{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

float Quat::Angle(Quat a, Quat b) {
    float d = std::fabs(Dot(a.Normalized(), b.Normalized()));
    return d > 0.9999999f ? 0.0f : 2.0f * std::acos(std::min(d, 1.0f)) * Mathf::Rad2Deg;
}

Quat Quat::Lerp(Quat a, Quat b, float t) {
    t = Mathf::Clamp01(t);
    float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    Quat q{a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t, a.z + (b.z * sign - a.z) * t,
           a.w + (b.w * sign - a.w) * t};
    return q.Normalized();
}

Quat Quat::Slerp(Quat a, Quat b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quat Quat::SlerpUnclamped(Quat a, Quat b, float t) {
    float d = Dot(a, b);
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Close to parallel, sin(theta) nears zero and the weights below lose precision, so a
    // normalised linear blend stands in.
    if (d > 0.9995f) {
        Quat q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return q.Normalized();
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.Normalized();
}

Quat Quat::RotateTowards(Quat from, Quat to, float maxDegrees) {
    float angle = Angle(from, to);
    // For a non-negative limit this also keeps a zero angle out of the division. With 90 degrees
    // to go and a limit of 30, t is 1/3.
    if (angle <= maxDegrees) return to;
    return SlerpUnclamped(from, to, maxDegrees / angle);
}

Quat Quat::Normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    return m < 1e-12f ? Identity() : Quat{x / m, y / m, z / m, w / m};
}

Vec3 Quat::EulerAngles() const {
    Quat q = Normalized();
    // Elements of the rotation matrix R = Ry * Rx * Rz that determine the three angles.
    float r12 = 2.0f * (q.y * q.z - q.w * q.x);
    // -r12 is the sine of the x angle; rounding may push it past 1, where asin gives NaN.
    float sx = Mathf::Clamp(-r12, -1.0f, 1.0f);
    float ex, ey, ez;
    if (std::fabs(sx) < 0.99999f) {
        ex = std::asin(sx);
        ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    } else {
        // Looking straight up or down: z folds into y.
        ex = std::copysign(Mathf::Pi * 0.5f, sx);
        ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
        ez = 0.0f;
    }
    return {Mathf::Repeat360(ex * Mathf::Rad2Deg), Mathf::Repeat360(ey * Mathf::Rad2Deg),
            Mathf::Repeat360(ez * Mathf::Rad2Deg)};
}

void Quat::ToAngleAxis(float& degrees, Vec3& axis) const {
    Quat q = Normalized();
    // With w made non-negative the angle ends in 0..180: 270 degrees about y reads as 90 about -y.
    if (q.w < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
    float s = std::sqrt(std::max(0.0f, 1.0f - q.w * q.w));
    degrees = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    // Without a turn there is no axis to recover, so x stands in to keep it unit length.
    axis = s < 1e-6f ? Vec3::Right() : Vec3{q.x / s, q.y / s, q.z / s};
}

} // namespace eng
