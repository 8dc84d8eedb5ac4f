#pragma once
// 4x4 matrix of floats, column-major (m[column * 4 + row]), acting on column vectors.

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"

#include <array>

namespace eng {

struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 Identity() { return {}; }
    static Mat4 Translate(Vec3 t);
    static Mat4 Rotate(Quat q);
    static Mat4 Scale(Vec3 s);
    // Translation * rotation * scale.
    static Mat4 TRS(Vec3 t, Quat q, Vec3 s);
    // Left-handed perspective projection looking down +z, into OpenGL's clip space (-1..1 depth).
    static Mat4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);

    float& At(int row, int column) { return m[column * 4 + row]; }
    float At(int row, int column) const { return m[column * 4 + row]; }

    Mat4 operator*(const Mat4& o) const;
    Vec3 MultiplyPoint(Vec3 p) const;       // with perspective divide
    Vec3 MultiplyPoint3x4(Vec3 p) const;    // affine transforms only
    Vec3 MultiplyVector(Vec3 v) const;      // no translation
    Mat4 Inverse() const;                   // the identity when the matrix is singular
    Mat4 Transposed() const;
};

} // namespace eng
