#pragma once
// A contributor of draws that the render system itself does not know (the UI canvases live in a
// library of their own). For each camera view the system asks every feature, in the order added, to
// add its draws.

#include "platform/render/RenderFrame.h"

namespace eng {

class Camera;
class Scene;

// One camera view being built: where the camera is, and the frame to add geometry and draws to.
struct RenderView {
    const eng::Camera& Camera;
    Vec3 CameraPosition;
    Vec3 CameraForward;
    Mat4 ViewProjection;
    int PixelWidth;
    int PixelHeight;
    RenderFrame& Frame;
    RenderPass& Pass;
};

class RenderFeature {
public:
    virtual ~RenderFeature() = default;
    virtual void Collect(Scene& scene, RenderView& view) = 0;
};

} // namespace eng
