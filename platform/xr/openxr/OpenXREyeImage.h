#pragma once
// One eye's swapchain image for the frame being drawn, and how to draw it: where the eye is relative
// to the head and the tangents of its field of view's edges (left and down negative).

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"

#include <cstdint>

namespace eng {

struct OpenXREyeImage {
    std::uint32_t Texture = 0;  // an OpenGL texture name, the runtime's
    int Width = 0;
    int Height = 0;
    Vec3 Position;              // in the head's space, engine coordinates
    Quat Rotation = Quat::Identity();
    float TanLeft = -1.0f;
    float TanRight = 1.0f;
    float TanDown = -1.0f;
    float TanUp = 1.0f;
};

} // namespace eng
