#pragma once
// A camera: the view the renderer draws and the source of rays through its pixels. The main camera
// is the enabled camera on an active object tagged "MainCamera".

#include "platform/core/Color.h"
#include "platform/core/Mat4.h"
#include "platform/core/Vec2.h"
#include "platform/render/Ray.h"
#include "platform/scene/Component.h"

namespace eng {

template <class T> class TypeBuilder;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Component {
public:
    float FieldOfView = 60.0f;      // vertical, degrees
    float NearClipPlane = 0.3f;
    float FarClipPlane = 1000.0f;
    CameraClearFlags ClearFlags = CameraClearFlags::Skybox;
    Color BackgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    int PixelWidth = 1280;          // size of the image it renders, set by the renderer
    int PixelHeight = 720;

    static Camera* Main(const Scene& scene);

    float GetAspect() const { return PixelHeight > 0 ? static_cast<float>(PixelWidth) / PixelHeight : 1.0f; }
    // The ray from the camera through a pixel position (origin at the lower left, y up), starting on
    // the near plane.
    Ray ScreenPointToRay(Vec2 pixel) const;
    // Where a world point lands in pixels (z: distance in front of the camera).
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Mat4 GetProjectionMatrix() const;
    Mat4 GetViewMatrix() const;

    static void Reflect(TypeBuilder<Camera>& t);
};

} // namespace eng
