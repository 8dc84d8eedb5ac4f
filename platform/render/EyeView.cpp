/*
 * Builds an eye's off-centre projection and its pose in the world from the head's.
 */
#include "platform/render/EyeView.h"

namespace eng {

Mat4 EyeView::GetProjectionMatrix(float nearPlane, float farPlane) const {
    const float width = TanRight - TanLeft;
    const float height = TanUp - TanDown;
    Mat4 r;
    r.m.fill(0.0f);
    r.At(0, 0) = 2.0f / width;
    // Shifts the uneven edges onto -1 and 1: tangents -1.2 and 0.8 give scale 1 and shift 0.2.
    r.At(0, 2) = -(TanRight + TanLeft) / width;
    r.At(1, 1) = 2.0f / height;
    r.At(1, 2) = -(TanUp + TanDown) / height;
    r.At(2, 2) = (farPlane + nearPlane) / (farPlane - nearPlane);
    r.At(2, 3) = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    r.At(3, 2) = 1.0f;
    return r;
}

Mat4 EyeView::GetEyeToWorld(Vec3 headPosition, Quat headRotation) const {
    // The offset is in head space, so it turns with the head.
    return Mat4::TRS(headPosition + headRotation * Position, headRotation * Rotation, Vec3::One());
}

} // namespace eng
