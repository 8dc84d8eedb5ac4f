#include "platform/render/Camera.h"

#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"

#include <cmath>

namespace eng {

Camera* Camera::Main(const Scene& scene) {
    for (GameObject* go : scene.FindAllWithTag("MainCamera")) {
        if (auto* camera = go->GetComponent<Camera>(); camera && camera->GetEnabled()) return camera;
    }
    return nullptr;
}

Ray Camera::ScreenPointToRay(Vec2 pixel) const {
    float halfHeight = std::tan(FieldOfView * Mathf::Deg2Rad * 0.5f);
    float halfWidth = halfHeight * GetAspect();
    float nx = PixelWidth > 0 ? (pixel.x / PixelWidth) * 2.0f - 1.0f : 0.0f;
    float ny = PixelHeight > 0 ? (pixel.y / PixelHeight) * 2.0f - 1.0f : 0.0f;
    Vec3 local = Vec3{nx * halfWidth, ny * halfHeight, 1.0f}.Normalized();
    const Transform& t = GetTransform();
    Vec3 direction = t.TransformDirection(local);
    return {t.GetPosition() + direction * (NearClipPlane / local.z), direction};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 local = GetTransform().InverseTransformDirection(world - GetTransform().GetPosition());
    float halfHeight = std::tan(FieldOfView * Mathf::Deg2Rad * 0.5f);
    float halfWidth = halfHeight * GetAspect();
    if (local.z == 0.0f) return {0, 0, 0};
    float nx = local.x / (local.z * halfWidth);
    float ny = local.y / (local.z * halfHeight);
    return {(nx + 1.0f) * 0.5f * PixelWidth, (ny + 1.0f) * 0.5f * PixelHeight, local.z};
}

Mat4 Camera::GetProjectionMatrix() const { return Mat4::Perspective(FieldOfView, GetAspect(), NearClipPlane, FarClipPlane); }

Mat4 Camera::GetViewMatrix() const {
    const Transform& t = GetTransform();
    return Mat4::TRS(t.GetPosition(), t.GetRotation(), Vec3::One()).Inverse();
}

void Camera::Reflect(TypeBuilder<Camera>& t) {
    t.Field("FieldOfView", &Camera::FieldOfView)
        .Field("NearClipPlane", &Camera::NearClipPlane)
        .Field("FarClipPlane", &Camera::FarClipPlane)
        .Field("ClearFlags", &Camera::ClearFlags)
        .Field("BackgroundColor", &Camera::BackgroundColor)
        .State("PixelWidth", &Camera::PixelWidth)
        .State("PixelHeight", &Camera::PixelHeight);
}

} // namespace eng
