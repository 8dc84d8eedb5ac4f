#pragma once
// A kind of drawable that the render system does not know itself. A new kind (UI canvases, lines,
// particles, outlines, decals) is a feature class plus a registration: its components join the
// scene's DrawableRegistry when enabled, and the feature reads that list. Features run in the order
// they were added: once per frame before any camera, for each camera view (to add draws to it, and
// once it is drawn, to add passes over its image), and once after every view to draw over the output.

#include "platform/render/RenderFrame.h"

namespace eng {

class Camera;
class DrawableRegistry;
class Scene;

// One camera view being built: where the camera is, and the frame to add geometry and draws to. Pass
// is the camera's own pass: its target, viewport, clear, view and projection, and in Collect the
// draws so far.
struct RenderView {
    const eng::Camera& Camera;
    Vec3 CameraPosition;
    Vec3 CameraForward;
    Mat4 ViewProjection;
    int PixelWidth;
    int PixelHeight;
    RenderFrame& Frame;
    RenderPass& Pass;
    DrawableRegistry& Drawables;
};

// The output image, once every camera has drawn to it: passes added here draw over it.
struct RenderOutput {
    RenderFrame& Frame;
    int Width;
    int Height;
};

class RenderFeature {
public:
    virtual ~RenderFeature() = default;
    // Before the first camera view of a frame.
    virtual void BeginFrame(Scene& /*scene*/, DrawableRegistry& /*drawables*/) {}
    // Adds this feature's draws to a camera view.
    virtual void Collect(Scene& /*scene*/, RenderView& /*view*/) {}
    // Once the view is drawn (its pass and its command buffers): passes added to view.Frame now come
    // after it, over the camera's image. view.Pass has the camera's settings and no draws.
    virtual void FinishView(Scene& /*scene*/, RenderView& /*view*/) {}
    // After every camera view.
    virtual void AddOutputPasses(RenderOutput& /*output*/) {}
};

} // namespace eng
