/*
 * Builds, steers and removes the joint between a hand and the held body. The joint sits on the
 * grabber's object, so Detach finds it there again and the mode stores nothing itself.
 */
#include "grab/FixedJointFollow.h"

#include "grab/Grabbable.h"
#include "grab/Grabber.h"
#include "grab/Hold.h"
#include "platform/physics/FixedJoint.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace Orvo {

namespace {

constexpr float ParentAfterContactSeconds = 0.1f;

} // namespace

void FixedJointFollow::Attach(Hold& hold, Grabber& grabber) {
    auto& fixed = grabber.GetGameObject().AddComponent<eng::FixedJoint>();
    fixed.ConnectedBody = hold.GetBody();
    // A snap grab brings the grab point to the grabber's origin, so both anchors are given;
    // otherwise the connected anchor is derived from where the body is now, which leaves the
    // object as it was touched.
    if (hold.GetGrabbable().GrabMechanic == GrabType::Snap) {
        fixed.AutoConfigureConnectedAnchor = false;
        fixed.Anchor = eng::Vec3::Zero();
        fixed.ConnectedAnchor = hold.GrabPositionOffset();
    } else {
        fixed.AutoConfigureConnectedAnchor = true;
    }
}

void FixedJointFollow::FixedStep(Hold& hold, bool) {
    const Grabbable& grabbable = hold.GetGrabbable();
    DiscreteWhileKinematic(hold);
    if (grabbable.ApplyCorrectiveForce) MoveWithVelocity(hold);
    if (!grabbable.ParentToHands) return;
    // A contact at 3.00 s keeps the object unparented at 3.05 s; at 3.15 s it is parented again.
    if (static_cast<float>(grabbable.GetClock().Time) - hold.GetLastContactTime() > ParentAfterContactSeconds) {
        hold.ParentToPrimaryGrabber();
    } else {
        hold.Unparent();
    }
}

void FixedJointFollow::Detach(Hold&, Grabber* grabber) {
    if (!grabber) return;
    if (auto* fixed = grabber->GetComponent<eng::FixedJoint>()) {
        fixed->SetEnabled(false);  // lets go now; the component goes at the end of the frame
        grabber->GetScene().Destroy(fixed);
    }
}

} // namespace Orvo
