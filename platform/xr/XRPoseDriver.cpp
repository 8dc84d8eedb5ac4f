#include "platform/xr/XRPoseDriver.h"

#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"
#include "platform/xr/XRSystem.h"

namespace eng {
namespace {

void Place(Transform* anchor, const Transform* space, const XRDevice& device) {
    if (!anchor) return;
    Vec3 position;
    if (device.TryGetFeatureValue(XRFeature::DevicePosition, position)) {
        if (space) {
            anchor->SetPosition(space->TransformPoint(position));
        } else {
            anchor->SetLocalPosition(position);
        }
    }
    Quat rotation;
    if (device.TryGetFeatureValue(XRFeature::DeviceRotation, rotation)) {
        if (space) {
            anchor->SetRotation(space->GetRotation() * rotation);
        } else {
            anchor->SetLocalRotation(rotation);
        }
    }
}

} // namespace

void XRPoseDriver::OnEnable() {
    if (XRSystem* xr = GetScene().GetSystem<XRSystem>()) xr->AddPoseDriver(*this);
}

void XRPoseDriver::OnDisable() {
    if (XRSystem* xr = GetScene().GetSystem<XRSystem>()) xr->RemovePoseDriver(*this);
}

void XRPoseDriver::ApplyPoses(const XRSystem& xr) {
    using C = InputDeviceCharacteristics;
    const Transform* space = TrackingSpace.Get();
    Place(HeadAnchor.Get(), space, xr.GetFirstDevice(C::HeadMounted));
    Place(LeftHandAnchor.Get(), space, xr.GetFirstDevice(C::Left | C::Controller | C::HeldInHand));
    Place(RightHandAnchor.Get(), space, xr.GetFirstDevice(C::Right | C::Controller | C::HeldInHand));
}

void XRPoseDriver::Reflect(TypeBuilder<XRPoseDriver>& t) {
    t.Field("TrackingSpace", &XRPoseDriver::TrackingSpace)
        .Field("HeadAnchor", &XRPoseDriver::HeadAnchor)
        .Field("LeftHandAnchor", &XRPoseDriver::LeftHandAnchor)
        .Field("RightHandAnchor", &XRPoseDriver::RightHandAnchor);
}

} // namespace eng
