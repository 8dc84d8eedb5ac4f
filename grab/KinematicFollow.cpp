/*
 * Carries a held object by setting its pose straight from the hand, with its body turned
 * kinematic. Attach prepares parent and body first; FixedStep then takes one of several paths:
 * straight onto the marker, a slide in world space, or a slide in the hand's local space.
 */
#include "grab/KinematicFollow.h"

#include "grab/Grabbable.h"
#include "grab/Grabber.h"
#include "grab/Hold.h"
#include "platform/core/Mathf.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Transform.h"

namespace Orvo {

void KinematicFollow::Attach(Hold& hold, Grabber& grabber) {
    if (hold.GetGrabbable().ParentToHands) hold.GetGrabbable().GetTransform().SetParent(&grabber.GetTransform());
    if (eng::Rigidbody* body = hold.GetBody()) body->IsKinematic = true;
}

void KinematicFollow::FixedStep(Hold& hold, bool) {
    const Grabbable& grabbable = hold.GetGrabbable();
    const eng::Transform& marker = hold.GetMarker();
    if (grabbable.GrabMechanic == GrabType::Precise) {
        hold.MoveObjectTo(marker.GetPosition());
        hold.RotateObjectTo(marker.GetRotation());
        return;
    }
    const float journey = hold.GetJourneyLength();
    const float elapsed = static_cast<float>(grabbable.GetClock().Time) - grabbable.LastGrabTime;
    // A zero journey counts as finished, which also avoids dividing by zero. With a journey of 0.5
    // m and GrabSpeed 10, 0.02 s after the grab gives 0.2 / 0.5 = 0.4; from 0.05 s on it stays 1.
    const float fraction = journey == 0.0f ? 1.0f : eng::Mathf::Clamp01(elapsed * grabbable.GrabSpeed / journey);
    const float dt = grabbable.GetClock().DeltaTime;
    eng::Transform& self = grabbable.GetTransform();
    Grabber* primary = hold.GetPrimaryGrabber();
    if (primary && !grabbable.ParentToHands) {
        hold.MoveObjectTo(eng::Vec3::Lerp(self.GetPosition(), hold.RemotePosition(primary), fraction));
        hold.RotateObjectTo(eng::Quat::Lerp(self.GetRotation(), marker.GetRotation(), dt * 20.0f));
        return;
    }
    if (primary) {
        // As the hand's child the object slides in local space, so hand movement during the slide
        // needs no correction here.
        self.SetLocalPosition(eng::Vec3::Lerp(self.GetLocalPosition(), -hold.GrabPositionOffset(), fraction));
    } else {
        hold.MoveObjectTo(eng::Vec3::Lerp(self.GetPosition(), hold.GrabPositionOffset(), fraction));
    }
    self.SetLocalRotation(eng::Quat::Lerp(self.GetLocalRotation(), marker.GetLocalRotation(), dt * 10.0f));
}

} // namespace Orvo
