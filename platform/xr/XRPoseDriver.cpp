/*
 * Moves head and hand anchors to the poses of the tracked devices. The driver adds itself to the
 * scene's XRSystem while enabled, and ApplyPoses takes the devices from the system it is given.
 * Hands without a position reading can be put at a rest place relative to the head, so the head is
 * placed first.
 */
#include "platform/xr/XRPoseDriver.h"

#include "platform/core/Mathf.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"
#include "platform/xr/XRSystem.h"

#include <cmath>

namespace eng {
namespace {

// True when the device's position was read.
bool Place(Transform* anchor, const Transform* space, const XRDevice& device) {
    // A missing anchor also counts as not placed, so callers must check the anchor before resting
    // it.
    if (!anchor) return false;
    Vec3 position;
    const bool placed = device.TryGetFeatureValue(XRFeature::DevicePosition, position);
    if (placed) {
        if (space) {
            // Readings are in tracking space: with a space given they are converted to world,
            // otherwise they are used as local to the anchor's parent.
            anchor->SetPosition(space->TransformPoint(position));
        } else {
            anchor->SetLocalPosition(position);
        }
    }
    Quat rotation;
    // Read separately from the position, so a device that reports only a rotation still turns its
    // anchor.
    if (device.TryGetFeatureValue(XRFeature::DeviceRotation, rotation)) {
        if (space) {
            anchor->SetRotation(space->GetRotation() * rotation);
        } else {
            anchor->SetLocalRotation(rotation);
        }
    }
    return placed;
}

} // namespace

void XRPoseDriver::OnEnable() {
    // A scene without an XRSystem is accepted; the driver is then simply not added.
    if (XRSystem* xr = GetScene().GetSystem<XRSystem>()) xr->AddPoseDriver(*this);
}

void XRPoseDriver::OnDisable() {
    if (XRSystem* xr = GetScene().GetSystem<XRSystem>()) xr->RemovePoseDriver(*this);
}

void XRPoseDriver::ApplyPoses(const XRSystem& xr) {
    using C = InputDeviceCharacteristics;
    const Transform* space = TrackingSpace.Get();
    Place(HeadAnchor.Get(), space, xr.GetFirstDevice(C::HeadMounted));
    // No check for a found device is needed: reads on an invalid handle fail, and Place returns
    // false.
    const bool left = Place(LeftHandAnchor.Get(), space, xr.GetFirstDevice(C::Left | C::Controller | C::HeldInHand));
    const bool right = Place(RightHandAnchor.Get(), space, xr.GetFirstDevice(C::Right | C::Controller | C::HeldInHand));
    if (!RestHandsWithoutPose) return;
    // Runs after Place, so a rest pose also replaces a rotation that was read without a position.
    if (!left && LeftHandAnchor) Rest(*LeftHandAnchor, LeftHandRestPosition);
    if (!right && RightHandAnchor) Rest(*RightHandAnchor, RightHandRestPosition);
}

void XRPoseDriver::Rest(Transform& hand, Vec3 restPosition) const {
    // Without a TrackingSpace the hand's parent takes its role, matching the local poses that
    // Place writes.
    const Transform* space = TrackingSpace ? TrackingSpace.Get() : hand.GetParent();
    const Transform* head = HeadAnchor.Get();
    const auto toWorldPoint = [space](Vec3 p) { return space ? space->TransformPoint(p) : p; };
    const Quat spaceRotation = space ? space->GetRotation() : Quat::Identity();
    Vec3 headPosition;
    float heading = 0.0f;
    if (head) {
        headPosition = space ? space->InverseTransformPoint(head->GetPosition()) : head->GetPosition();
        const Vec3 forward = Quat::Inverse(spaceRotation) * head->GetForward();
        // Only the heading is kept, so looking up or down does not tilt the hands. Forward (1, 0,
        // 0) gives atan2(1, 0), 90 degrees; a vertical forward has no heading and leaves 0.
        if (forward.x != 0.0f || forward.z != 0.0f) heading = std::atan2(forward.x, forward.z) * Mathf::Rad2Deg;
    }
    const Quat turn = Quat::Euler(0.0f, heading, 0.0f);
    // The rest offset turns with the heading around the head, and the sum is then taken from
    // tracking space to world.
    hand.SetPosition(toWorldPoint(headPosition + turn * restPosition));
    hand.SetRotation(spaceRotation * turn);
}

void XRPoseDriver::Reflect(TypeBuilder<XRPoseDriver>& t) {
    t.Field("TrackingSpace", &XRPoseDriver::TrackingSpace)
        .Field("HeadAnchor", &XRPoseDriver::HeadAnchor)
        .Field("LeftHandAnchor", &XRPoseDriver::LeftHandAnchor)
        .Field("RightHandAnchor", &XRPoseDriver::RightHandAnchor)
        .Field("RestHandsWithoutPose", &XRPoseDriver::RestHandsWithoutPose)
        .Field("LeftHandRestPosition", &XRPoseDriver::LeftHandRestPosition)
        .Field("RightHandRestPosition", &XRPoseDriver::RightHandRestPosition);
}

} // namespace eng
