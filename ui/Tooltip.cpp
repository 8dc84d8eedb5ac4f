/*
 * Turns a label to the main camera, hangs it on its owner and switches its content by viewing
 * distance. Start gathers the camera, the line and the first child; Update works from those
 * references and skips the steps whose reference is empty. The distance is measured last, from the
 * position the label has just been given.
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
    lookAt_ = MainCameraTransform(GetScene());
    lineTo_ = GetComponentInChildren<LineToTransform>();
    if (GetTransform().GetChildCount() > 0) childTransform_ = GetTransform().GetChild(0);
    if (DrawLineTo && lineTo_) lineTo_->ConnectTo = DrawLineTo;
}

void Tooltip::Update() {
    eng::Transform& self = GetTransform();
    // Without a main camera at Start the search is repeated each frame, and the label first turns
    // on the frame after one is found.
    if (!lookAt_) {
        lookAt_ = MainCameraTransform(GetScene());
    } else {
        self.LookAt(lookAt_->GetPosition());
    }
    if (eng::Transform* owner = DrawLineTo.Get()) {
        if (self.GetParent() != owner) self.SetParent(owner, true);
        if (UseWorldYAxis) {
            // With the offset (1.5, 0.2, 0) the local position is (1.5, 0, 0), and 0.2 is then
            // added along world up, so a tilted owner does not tip the height over.
            self.SetLocalPosition({TipOffset.x, 0.0f, TipOffset.z});
            self.SetPosition(self.GetPosition() + eng::Vec3::Up() * TipOffset.y);
        } else {
            self.SetLocalPosition(TipOffset);
        }
    }
    if (eng::Transform* content = childTransform_.Get(); content && lookAt_) {
        content->GetGameObject().SetActive(eng::Vec3::Distance(self.GetPosition(), lookAt_->GetPosition()) <= MaxViewDistance);
    }
}

void Tooltip::Reflect(eng::TypeBuilder<Tooltip>& t) {
    t.Field("TipOffset", &Tooltip::TipOffset)
        .Field("UseWorldYAxis", &Tooltip::UseWorldYAxis)
        .Field("MaxViewDistance", &Tooltip::MaxViewDistance)
        .Field("DrawLineTo", &Tooltip::DrawLineTo)
        .State("childTransform", &Tooltip::childTransform_)
        .State("lineTo", &Tooltip::lineTo_)
        .State("lookAt", &Tooltip::lookAt_);
}

} // namespace Orvo
