#include "grab/JointFollow.h"

#include "grab/Grabbable.h"
#include "grab/Grabber.h"
#include "grab/Hold.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Transform.h"

namespace Orvo {

namespace {

constexpr float FirmAfterContactSeconds = 0.1f;
constexpr float FirmDamper = 10.0f;
constexpr float SoftDamper = 5.0f;
constexpr float JumpResetMetres = 0.2f;  // a jump this far puts the object back into the hand

} // namespace

void JointFollow::Attach(Hold& hold, Grabber& grabber) {
    eng::Rigidbody* body = hold.GetBody();
    auto* joint = grabber.GetComponent<eng::ConfigurableJoint>();
    if (!body || !joint) return;
    hold.SetConnectedJoint(joint);
    Grabbable& grabbable = hold.GetGrabbable();
    if (grabbable.GrabMechanic == GrabType::Snap) {
        const eng::Quat handRotation = hold.GetMarker().GetRotation();
        grabbable.GetTransform().SetRotation(handRotation);
        joint->AutoConfigureConnectedAnchor = false;
        joint->ConnectedBody = body;
        joint->Anchor = eng::Vec3::Zero();
        joint->ConnectedAnchor = hold.GrabPositionOffset();
        body->MoveRotation(handRotation);
    } else {
        joint->ConnectedBody = body;
        joint->AutoConfigureConnectedAnchor = true;
    }
}

void JointFollow::FixedStep(Hold& hold, bool playerMoved) {
    eng::ConfigurableJoint* joint = hold.GetConnectedJoint();
    if (!joint) return;
    Grabbable& grabbable = hold.GetGrabbable();
    DiscreteWhileKinematic(hold);
    if (grabbable.GrabMechanic == GrabType::Snap) {
        joint->Anchor = eng::Vec3::Zero();
        joint->ConnectedAnchor = hold.GrabPositionOffset();
    }
    joint->RotationDriveMode = eng::RotationDriveMode::Slerp;

    const float now = static_cast<float>(grabbable.GetClock().Time);
    const bool quiet = !hold.HasContacts() && hold.GetSecondsWithoutContact() >= FirmAfterContactSeconds;
    const bool firm = now >= grabbable.GetRequestedSpringTime() && (quiet || hold.GrabbingTwoHands());
    if (!grabbable.CanBeMoved()) {
        // An object on a joint of its own (a slider, a drawer, a door's handle) is led through the
        // drives alone: a rigid link, or a velocity of its own, would fight that joint and pull the
        // object out of its travel when the hand goes past the end. Its joint keeps it there.
        SetMotion(*joint, eng::ConfigurableJointMotion::Free);
        SetDrives(*joint, grabbable.CollisionSpring, FirmDamper, grabbable.CollisionSlerp, FirmDamper);
    } else if (!firm) {
        SetMotion(*joint, grabbable.CollisionLinearMotionX, grabbable.CollisionLinearMotionY,
                  grabbable.CollisionLinearMotionZ, grabbable.CollisionAngularMotionX, grabbable.CollisionAngularMotionY,
                  grabbable.CollisionAngularMotionZ);
        SetDrives(*joint, grabbable.CollisionSpring, SoftDamper, grabbable.CollisionSlerp, SoftDamper);
        if (grabbable.ParentToHands) hold.Unparent();
    } else {
        SetMotion(*joint, eng::ConfigurableJointMotion::Limited);
        SetDrives(*joint, grabbable.CollisionSpring, FirmDamper, grabbable.CollisionSlerp, FirmDamper);
        if (grabbable.ApplyCorrectiveForce) MoveWithVelocity(hold);
        if (now - hold.GetLastContactTime() > FirmAfterContactSeconds && playerMoved && grabbable.ParentToHands) {
            hold.ParentToPrimaryGrabber();
        } else if (grabbable.ParentToHands && !playerMoved) {
            hold.Unparent();
        }
    }

    if (hold.RecentlyJumped() && grabbable.ParentToHands) {
        hold.ParentToPrimaryGrabber();
        eng::Transform& self = grabbable.GetTransform();
        if (eng::Vec3::Distance(self.GetPosition(), hold.GetPreviousPosition()) > JumpResetMetres) {
            self.SetLocalPosition(eng::Vec3::Zero());
        }
    }
}

} // namespace Orvo
