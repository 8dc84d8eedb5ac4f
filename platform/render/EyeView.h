#pragma once
// One eye of a headset as the render system draws it: the image it goes into, where the eye sits
// relative to the output camera (the head), and its field of view as the tangents of the angles to
// the four edges, which need not be symmetric (a headset's lenses see further towards the temple
// than towards the nose).

#include "platform/core/Mat4.h"
#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"
#include "platform/render/RenderTexture.h"

#include <memory>

namespace eng {

struct EyeView {
    std::shared_ptr<RenderTexture> Target;
    Vec3 Position;                 // in the camera's space, metres
    Quat Rotation = Quat::Identity();
    float TanLeft = -1.0f;         // left and down are negative
    float TanRight = 1.0f;
    float TanDown = -1.0f;
    float TanUp = 1.0f;

    // The off-centre perspective of these edges, left-handed looking down +z, into OpenGL's clip
    // space (-1..1 depth) like Mat4::Perspective.
    Mat4 GetProjectionMatrix(float nearPlane, float farPlane) const;
    // Where the eye is in the world when the head (the camera) is at `headPosition`, `headRotation`.
    Mat4 GetEyeToWorld(Vec3 headPosition, Quat headRotation) const;
};

} // namespace eng
