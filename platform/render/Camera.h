#pragma once
// A camera: the view the renderer draws and the source of rays through its pixels. The main camera
// is the enabled camera on an active object tagged "MainCamera" (the one enabled first, when there
// are several); the render system draws it to the
// output each frame. An enabled camera with a TargetTexture draws into that texture instead, and a
// camera switched off draws only when asked with Render(). The layers in CullingMask are drawn;
// after them, the camera's command buffers run. Components on the camera's object that implement
// IRenderImageHandler see the camera's image before it reaches its target (the render-image step).

#include "platform/core/Color.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Mat4.h"
#include "platform/core/Vec2.h"
#include "platform/render/Ray.h"
#include "platform/render/RenderTexture.h"
#include "platform/scene/Component.h"

#include <memory>
#include <vector>

namespace eng {

template <class T> class TypeBuilder;
class CommandBuffer;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// A part of the target, in 0..1 of its width and height from the lower left.
struct ViewportRect {
    float X = 0.0f;
    float Y = 0.0f;
    float Width = 1.0f;
    float Height = 1.0f;
    bool operator==(const ViewportRect&) const = default;
};

class Camera : public Component {
public:
    float FieldOfView = 60.0f;      // vertical, degrees
    float NearClipPlane = 0.3f;
    float FarClipPlane = 1000.0f;
    CameraClearFlags ClearFlags = CameraClearFlags::Skybox;  // the sky is the background colour
    Color BackgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    ViewportRect Viewport;
    float Depth = 0.0f;             // cameras with targets draw in increasing depth
    LayerMask CullingMask = LayerMask::Everything();
    int PixelWidth = 1280;          // size of the image it renders, set by the renderer
    int PixelHeight = 720;
    std::shared_ptr<RenderTexture> TargetTexture;  // null: the output (main camera) or nothing

    static Camera* Main(const Scene& scene);

    float GetAspect() const { return PixelHeight > 0 ? static_cast<float>(PixelWidth) / PixelHeight : 1.0f; }
    // The ray from the camera through a pixel position (origin at the lower left, y up), starting on
    // the near plane.
    Ray ScreenPointToRay(Vec2 pixel) const;
    // Where a world point lands in pixels (z: distance in front of the camera).
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Mat4 GetProjectionMatrix() const;
    Mat4 GetViewMatrix() const;

    // Draws this camera once, in the current frame when called while the frame is being drawn (from
    // a render-image handler's OnPreRender), otherwise at the start of the next frame drawn.
    void Render();
    // Takes every setting of another camera (not its command buffers).
    void CopyFrom(const Camera& other);

    void AddCommandBuffer(std::shared_ptr<CommandBuffer> buffer);
    void RemoveCommandBuffer(const std::shared_ptr<CommandBuffer>& buffer);
    const std::vector<std::shared_ptr<CommandBuffer>>& GetCommandBuffers() const { return commandBuffers_; }

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<Camera>& t);

private:
    int registrySlot_ = -1;  // place in the scene's drawable registry
    std::vector<std::shared_ptr<CommandBuffer>> commandBuffers_;
};

} // namespace eng
