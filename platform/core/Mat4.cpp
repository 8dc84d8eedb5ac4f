/*
 * Builds, combines, inverts and applies 4x4 transforms for column vectors: translation sits in
 * column 3, and in a product the right-hand matrix acts first. Translate, Rotate, Scale and TRS
 * give affine matrices, which MultiplyPoint3x4 can apply without a divide. Perspective puts z into
 * w, so its results need the divide in MultiplyPoint.
 */
#include "platform/core/Mat4.h"

#include <cmath>

namespace eng {

Mat4 Mat4::Translate(Vec3 t) {
    // Only the translation entries are written, so this relies on a new Mat4 starting as identity,
    // as do Rotate and Scale.
    Mat4 r;
    r.At(0, 3) = t.x;
    r.At(1, 3) = t.y;
    r.At(2, 3) = t.z;
    return r;
}

Mat4 Mat4::Rotate(Quat q) {
    // The formulas below hold only for a unit quaternion. A 90 degree turn about z has z = w =
    // 0.7071, so At(0, 0) = 1 - 2 * 0.5 = 0 and At(1, 0) = 2 * 0.5 = 1: +x goes to +y.
    q = q.Normalized();
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Mat4 r;
    r.At(0, 0) = 1 - 2 * (yy + zz);
    r.At(0, 1) = 2 * (xy - wz);
    r.At(0, 2) = 2 * (xz + wy);
    r.At(1, 0) = 2 * (xy + wz);
    r.At(1, 1) = 1 - 2 * (xx + zz);
    r.At(1, 2) = 2 * (yz - wx);
    r.At(2, 0) = 2 * (xz - wy);
    r.At(2, 1) = 2 * (yz + wx);
    r.At(2, 2) = 1 - 2 * (xx + yy);
    return r;
}

Mat4 Mat4::Scale(Vec3 s) {
    Mat4 r;
    r.At(0, 0) = s.x;
    r.At(1, 1) = s.y;
    r.At(2, 2) = s.z;
    return r;
}

// Equals Translate(t) * Rotate(q) * Scale(s) without the full products: column k of the rotation
// is where axis k lands, so scaling the columns applies the scale before the rotation.
Mat4 Mat4::TRS(Vec3 t, Quat q, Vec3 s) {
    Mat4 r = Rotate(q);
    for (int row = 0; row < 3; ++row) {
        r.At(row, 0) *= s.x;
        r.At(row, 1) *= s.y;
        r.At(row, 2) *= s.z;
    }
    r.At(0, 3) = t.x;
    r.At(1, 3) = t.y;
    r.At(2, 3) = t.z;
    return r;
}

// Looks along +z; after the divide by w, depth is -1 at the near plane and 1 at the far one. With
// planes 1 and 3 the z row is 2z - 3: z = 1 gives -1 / 1, z = 3 gives 3 / 3. The planes must
// differ.
Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
    float f = 1.0f / std::tan(fovYDegrees * Mathf::Deg2Rad * 0.5f);
    Mat4 r;
    // A 1 left at (3, 3) would make w = z + 1.
    r.m.fill(0.0f);
    r.At(0, 0) = f / aspect;
    r.At(1, 1) = f;
    r.At(2, 2) = (farPlane + nearPlane) / (farPlane - nearPlane);
    r.At(2, 3) = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    r.At(3, 2) = 1.0f;
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += At(row, k) * o.At(k, c);
            r.At(row, c) = sum;
        }
    }
    return r;
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
    Vec3 v = MultiplyPoint3x4(p);
    float w = At(3, 0) * p.x + At(3, 1) * p.y + At(3, 2) * p.z + At(3, 3);
    // Under Perspective w is the point's own z, so a point at z = 0 comes back undivided.
    return w != 0.0f ? v / w : v;
}

Vec3 Mat4::MultiplyPoint3x4(Vec3 p) const {
    return {At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3),
            At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3),
            At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3)};
}

// Leaves out column 3, so translation has no effect on a direction, while scale still changes its
// length.
Vec3 Mat4::MultiplyVector(Vec3 v) const {
    return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z, At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z,
            At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z};
}

Mat4 Mat4::Transposed() const {
    Mat4 r;
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c) r.At(row, c) = At(c, row);
    return r;
}

Mat4 Mat4::Inverse() const {
    // Cofactor expansion (the classic 4x4 inverse), in column-major storage.
    const auto& a = m;
    std::array<float, 16> inv{};
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // a[0] to a[3] are column 0 and these inv entries are row 0 of the adjugate, so their dot
    // product is the determinant.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // A singular matrix gives identity, with no signal to the caller. The limit is absolute: a
    // uniform scale of 1e-7 has determinant 1e-21 and counts as singular too.
    if (std::fabs(det) < 1e-20f) return Identity();
    Mat4 r;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
    return r;
}

} // namespace eng
