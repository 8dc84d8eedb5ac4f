/*
 * Places, turns and hides a label every update, from references that Start gathers: the main
 * camera, the first child and a line component. Start also hands DrawLineTo to that line
 * component, which then draws by itself. References are checked before use, so a label without an
 * owner still turns to the camera.
 */
#include "ui/Tooltip.h"

#include "platform/reflect/TypeBuilder.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "ui/LineToTransform.h"

namespace Orvo {
namespace {

eng::Transform* MainCameraTransform(const eng::Scene& scene) {
    eng::Camera* camera = eng::Camera::Main(scene);
    return camera ? &camera->GetTransform() : nullptr;
}

} // namespace

void Tooltip::Start() {
    lookAt = MainCameraTransform(GetScene());
    lineTo = GetComponentInChildren<LineToTransform>();
    if (GetTransform().GetChildCount() > 0) childTransform = GetTransform().GetChild(0);
    if (DrawLineTo && lineTo) lineTo->ConnectTo = DrawLineTo;
}

void Tooltip::Update() {
    eng::Transform& self = GetTransform();
    if (!lookAt) {
        // Looks again on each update until a main camera exists; turning starts on the update
        // after it is found.
        lookAt = MainCameraTransform(GetScene());
    } else {
        self.LookAt(lookAt->GetPosition());
    }
    if (eng::Transform* owner = DrawLineTo.Get()) {
        if (self.GetParent() != owner) self.SetParent(owner, true);
        if (UseWorldYAxis) {
            // Height is left out here and added in world space below, so with the default offset a
            // tilted owner still has its label raised 0.2 straight up.
            self.SetLocalPosition({TipOffset.x, 0.0f, TipOffset.z});
            self.SetPosition(self.GetPosition() + eng::Vec3::Up() * TipOffset.y);
        } else {
            self.SetLocalPosition(TipOffset);
        }
    }
    if (eng::Transform* content = childTransform.Get(); content && lookAt) {
        // Measured after the move above. At exactly MaxViewDistance the content still shows, and
        // without a camera its state is left alone.
        content->GetGameObject().SetActive(eng::Vec3::Distance(self.GetPosition(), lookAt->GetPosition()) <= MaxViewDistance);
    }
}

void Tooltip::Reflect(eng::TypeBuilder<Tooltip>& t) {
    t.Field("TipOffset", &Tooltip::TipOffset)
        .Field("UseWorldYAxis", &Tooltip::UseWorldYAxis)
        .Field("MaxViewDistance", &Tooltip::MaxViewDistance)
        .Field("DrawLineTo", &Tooltip::DrawLineTo)
        .State("childTransform", &Tooltip::childTransform)
        .State("lineTo", &Tooltip::lineTo)
        .State("lookAt", &Tooltip::lookAt);
}

} // namespace Orvo
