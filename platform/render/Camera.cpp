/*
 * Turns a camera's settings into rays, pixel positions and matrices, and keeps the camera listed
 * in its scene's drawable registry while it is enabled. Main searches that list, so it depends on
 * OnEnable and OnDisable having run. ScreenPointToRay and WorldToScreenPoint share one model of
 * the view, the tangent of half the field of view widened by the aspect, and so undo each other.
 * Drawing is handed to the scene's render system.
 */
#include "platform/render/Camera.h"

#include "platform/reflect/TypeBuilder.h"
#include "platform/render/DrawableRegistry.h"
#include "platform/render/RenderFields.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace eng {

void Camera::OnEnable() { DrawableRegistry::Join(*this, registrySlot_); }
void Camera::OnDisable() { DrawableRegistry::Leave(*this, registrySlot_); }

Camera* Camera::Main(const Scene& scene) {
    // Enabled cameras on active objects are listed in the registry, the first enabled first.
    DrawableRegistry* drawables = DrawableRegistry::Find(scene);
    // Find never creates a registry, so asking for the main camera leaves the scene unchanged.
    if (!drawables) return nullptr;
    for (Camera* camera : drawables->Get<Camera>()) {
        if (camera->GetGameObject().CompareTag("MainCamera")) return camera;
    }
    return nullptr;
}

Ray Camera::ScreenPointToRay(Vec2 pixel) const {
    float halfHeight = std::tan(FieldOfView * Mathf::Deg2Rad * 0.5f);
    float halfWidth = halfHeight * GetAspect();
    // Maps pixels to -1..1 across the image: at 1280 by 720, pixel (960, 360) gives nx 0.5 and ny
    // 0. An image without size counts as its centre.
    float nx = PixelWidth > 0 ? (pixel.x / PixelWidth) * 2.0f - 1.0f : 0.0f;
    float ny = PixelHeight > 0 ? (pixel.y / PixelHeight) * 2.0f - 1.0f : 0.0f;
    Vec3 local = Vec3{nx * halfWidth, ny * halfHeight, 1.0f}.Normalized();
    const Transform& t = GetTransform();
    Vec3 direction = t.TransformDirection(local);
    // local.z is the cosine of the angle to the forward axis, so dividing by it puts the start on
    // the near plane, not on a sphere round the camera. With 60 degrees and a near plane of 0.3,
    // the top middle has local.z 0.866 and starts 0.346 away.
    return {t.GetPosition() + direction * (NearClipPlane / local.z), direction};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 local = GetTransform().InverseTransformDirection(world - GetTransform().GetPosition());
    float halfHeight = std::tan(FieldOfView * Mathf::Deg2Rad * 0.5f);
    float halfWidth = halfHeight * GetAspect();
    // A point level with the camera has no projection; zeros are returned instead of dividing by
    // zero.
    if (local.z == 0.0f) return {0, 0, 0};
    float nx = local.x / (local.z * halfWidth);
    float ny = local.y / (local.z * halfHeight);
    return {(nx + 1.0f) * 0.5f * PixelWidth, (ny + 1.0f) * 0.5f * PixelHeight, local.z};
}

Mat4 Camera::GetProjectionMatrix() const { return Mat4::Perspective(FieldOfView, GetAspect(), NearClipPlane, FarClipPlane); }

Mat4 Camera::GetViewMatrix() const {
    const Transform& t = GetTransform();
    // Scale is fixed at one so that the object's own scale does not enter the view.
    return Mat4::TRS(t.GetPosition(), t.GetRotation(), Vec3::One()).Inverse();
}

void Camera::Render() {
    if (auto* system = GetScene().GetSystem<RenderSystem>()) system->RenderCamera(*this);
}

// The target texture is shared, not duplicated, so both cameras then draw into the same one.
// registrySlot_ stays out, because it is this camera's own place in the list.
void Camera::CopyFrom(const Camera& other) {
    FieldOfView = other.FieldOfView;
    NearClipPlane = other.NearClipPlane;
    FarClipPlane = other.FarClipPlane;
    ClearFlags = other.ClearFlags;
    BackgroundColor = other.BackgroundColor;
    Viewport = other.Viewport;
    Depth = other.Depth;
    CullingMask = other.CullingMask;
    PixelWidth = other.PixelWidth;
    PixelHeight = other.PixelHeight;
    TargetTexture = other.TargetTexture;
}

// Null is dropped, so readers of the list need no check. Adding a buffer twice lists it twice, and
// RemoveCommandBuffer takes out both entries.
void Camera::AddCommandBuffer(std::shared_ptr<CommandBuffer> buffer) {
    if (buffer) commandBuffers_.push_back(std::move(buffer));
}

void Camera::RemoveCommandBuffer(const std::shared_ptr<CommandBuffer>& buffer) { std::erase(commandBuffers_, buffer); }

void Camera::Reflect(TypeBuilder<Camera>& t) {
    t.Field("FieldOfView", &Camera::FieldOfView)
        .Field("NearClipPlane", &Camera::NearClipPlane)
        .Field("FarClipPlane", &Camera::FarClipPlane)
        .Field("ClearFlags", &Camera::ClearFlags)
        .Field("BackgroundColor", &Camera::BackgroundColor)
        .Field("Viewport", &Camera::Viewport)
        .Field("Depth", &Camera::Depth)
        .Field("CullingMask", &Camera::CullingMask)
        .State("PixelWidth", &Camera::PixelWidth)
        .State("PixelHeight", &Camera::PixelHeight);
}

} // namespace eng
