/*
 * Drives a held object by velocity each physics step with its joint set free, then uses its
 * contact history to choose between riding under the hand and moving unparented.
 */
#include "grab/VelocityFollow.h"

#include "grab/Grabbable.h"
#include "grab/Hold.h"
#include "platform/physics/ConfigurableJoint.h"

namespace Orvo {

namespace {

constexpr float ParentAfterQuietSeconds = 0.2f;

} // namespace

void VelocityFollow::FixedStep(Hold& hold, bool) {
    if (eng::ConfigurableJoint* joint = hold.GetConnectedJoint()) {
        SetMotion(*joint, eng::ConfigurableJointMotion::Free);
        SetDrives(*joint, 0.0f, 0.0f, 5.0f, 0.0f);
    }
    MoveWithVelocity(hold);
    RotateWithVelocity(hold);
    if (!hold.GetGrabbable().ParentToHands) return;
    // A contact unparents at once, while parenting again waits for the full quiet time.
    if (!hold.HasContacts() && hold.GetSecondsWithoutContact() >= ParentAfterQuietSeconds) {
        hold.ParentToPrimaryGrabber();
    } else {
        hold.Unparent();
    }
}

} // namespace Orvo
