/*
 * Lines up the left and right preview hand models under a grab point with the hand models on the
 * scene's grabbers. Each offset is measured from a grabber, kept in a field and then applied to
 * the preview.
 */
#include "grab/GrabPoint.h"

#include "grab/Grabber.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

namespace Orvo {

namespace {

// The hand model's offset from the scene's grabber at `path`, when that grabber exists with a hand model.
bool HandModelOffset(const eng::Scene& scene, const char* path, eng::Vec3& offset) {
    eng::GameObject* go = scene.FindByPath(path);
    // Every failing path returns before offset is written, so the caller's value survives.
    if (!go) return false;
    Grabber* grabber = go->GetComponent<Grabber>();
    if (!grabber || !grabber->HandsGraphics) return false;
    // A hand model at (1, 2, 3) with its grabber at (1, 2, 2) gives (0, 0, 1).
    offset = grabber->HandsGraphics->GetPosition() - go->GetTransform().GetPosition();
    return true;
}

void PlacePreview(eng::Transform* preview, eng::Vec3 offset) {
    // The preview child may not exist under this grab point.
    if (!preview) return;
    preview->SetLocalPosition(offset);
    preview->SetLocalEulerAngles(eng::Vec3::Zero());
}

} // namespace

void GrabPoint::UpdatePreviewTransforms() {
    eng::Transform* leftPreview = GetTransform().Find("LeftHandModelsEditorPreview");
    eng::Transform* rightPreview = GetTransform().Find("RightHandModelsEditorPreview");
    // The result is not checked: when the grabber or its hand model is missing, the field keeps
    // its earlier offset, and the preview is placed with that.
    HandModelOffset(GetScene(), "LeftController/Grabber", previewModelOffsetLeft);
    HandModelOffset(GetScene(), "RightController/Grabber", previewModelOffsetRight);
    PlacePreview(leftPreview, previewModelOffsetLeft);
    PlacePreview(rightPreview, previewModelOffsetRight);
}

void GrabPoint::Reflect(eng::TypeBuilder<GrabPoint>& t) {
    using C = GrabPoint;
    t.Field("HandPose", &C::HandPose)
        .Field("LeftHandIsValid", &C::LeftHandIsValid)
        .Field("RightHandIsValid", &C::RightHandIsValid)
        .Field("HandPosition", &C::HandPosition)
        .Field("MaxDegreeDifferenceAllowed", &C::MaxDegreeDifferenceAllowed)
        .Field("IndexBlendMin", &C::IndexBlendMin)
        .Field("IndexBlendMax", &C::IndexBlendMax)
        .Field("ThumbBlendMin", &C::ThumbBlendMin)
        .Field("ThumbBlendMax", &C::ThumbBlendMax)
        .State("previewModelOffsetLeft", &C::previewModelOffsetLeft)
        .State("previewModelOffsetRight", &C::previewModelOffsetRight);
}

} // namespace Orvo
