/*
 * Picks the grab point a hand takes and places the editor's preview hands. Choose goes through the
 * points once in list order and keeps the best so far, so the order of the list can decide the
 * result. The preview part reads the hand models' offsets from the scene's grabbers, stores them
 * and applies them to the preview children.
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
    if (!go) return false;
    Grabber* grabber = go->GetComponent<Grabber>();
    // offset is written only on success; a caller that ignores the result goes on with the value
    // it had.
    if (!grabber || !grabber->HandsGraphics) return false;
    offset = grabber->HandsGraphics->GetPosition() - go->GetTransform().GetPosition();
    return true;
}

void PlacePreview(eng::Transform* preview, eng::Vec3 offset) {
    if (!preview) return;
    preview->SetLocalPosition(offset);
    preview->SetLocalEulerAngles(eng::Vec3::Zero());
}

} // namespace

void GrabPoint::UpdatePreviewTransforms() {
    eng::Transform* leftPreview = GetTransform().Find("LeftHandModelsEditorPreview");
    eng::Transform* rightPreview = GetTransform().Find("RightHandModelsEditorPreview");
    HandModelOffset(GetScene(), "LeftController/Grabber", previewModelOffsetLeft);
    HandModelOffset(GetScene(), "RightController/Grabber", previewModelOffsetRight);
    PlacePreview(leftPreview, previewModelOffsetLeft);
    PlacePreview(rightPreview, previewModelOffsetRight);
}

eng::Transform* GrabPoint::Choose(const std::vector<eng::Ref<eng::Transform>>& points, const Grabber& grabber) {
    const eng::Transform& hand = grabber.GetTransform();
    eng::Transform* best = nullptr;
    // Start values for the first point: an angle never exceeds 360, so alignment cannot rule it
    // out, while a point more than 9999 units away is not chosen.
    float bestDistance = 9999.0f;
    float bestAngle = 360.0f;
    for (const eng::Ref<eng::Transform>& entry : points) {
        eng::Transform* point = entry.Get();
        if (!point) continue;
        const float distance = eng::Vec3::Distance(point->GetPosition(), hand.GetPosition());
        if (distance > bestDistance) continue;  // ties let the later point compete
        const GrabPoint* settings = point->GetComponent<GrabPoint>();
        if (!settings) {
            // A plain point competes by distance alone and leaves bestAngle as it was.
            best = point;
            bestDistance = distance;
            continue;
        }
        // A grabber whose side is neither left nor right passes both tests.
        if (grabber.HandSide == ControllerHand::Left && !settings->LeftHandIsValid) continue;
        if (grabber.HandSide == ControllerHand::Right && !settings->RightHandIsValid) continue;
        const float angle = eng::Quat::Angle(hand.GetRotation(), point->GetRotation());
        if (angle > settings->MaxDegreeDifferenceAllowed) continue;
        // A nearer point is dropped too when it is turned further than the best so far. With a
        // best at 0.10 m and 10 degrees, a point at 0.05 m and 30 degrees with a limit of 45 is
        // skipped; with a limit of 360 it is taken.
        if (angle > bestAngle && settings->MaxDegreeDifferenceAllowed != 360.0f) continue;
        best = point;
        bestDistance = distance;
        bestAngle = angle;
    }
    return best;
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
