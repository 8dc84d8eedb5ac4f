/*
 * Creates the follow mode for a grab and supplies the drives that modes share. The two velocity
 * drives take their target from the hold, compare it with the object's present pose and move the
 * body's velocity a limited step towards the wanted one. They keep nothing between calls, so each
 * step starts again from the current error.
 */
#include "grab/FollowMode.h"

#include "grab/FixedJointFollow.h"
#include "grab/Grabbable.h"
#include "grab/Grabber.h"
#include "grab/Hold.h"
#include "grab/JointFollow.h"
#include "grab/KinematicFollow.h"
#include "grab/NoFollow.h"
#include "grab/VelocityFollow.h"
#include "platform/core/Mathf.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Transform.h"

namespace Orvo {

std::unique_ptr<FollowMode> FollowMode::For(GrabPhysics physics) {
    switch (physics) {
    case GrabPhysics::PhysicsJoint: return std::make_unique<JointFollow>();
    case GrabPhysics::Kinematic: return std::make_unique<KinematicFollow>();
    case GrabPhysics::FixedJoint: return std::make_unique<FixedJointFollow>();
    case GrabPhysics::Velocity: return std::make_unique<VelocityFollow>();
    // None and a number outside the enumeration both end in NoFollow, so the caller gets a mode in
    // every case.
    case GrabPhysics::None: break;
    }
    return std::make_unique<NoFollow>();
}

void FollowMode::Detach(Hold&, Grabber*) {}

void FollowMode::HoldOn(Hold&, Grabber&) {}

void FollowMode::MoveWithVelocity(const Hold& hold) {
    eng::Rigidbody* body = hold.GetBody();
    if (!body) return;
    const Grabbable& grabbable = hold.GetGrabbable();
    eng::Vec3 target;
    if (grabbable.GrabMechanic == GrabType::Precise) {
        target = hold.GetMarker().GetPosition();
    } else if (Grabber* primary = hold.GetPrimaryGrabber()) {
        target = hold.GrabberWithOffsetPosition(*primary);
    } else {
        // A snap grab with no primary grabber has no target, and the body keeps the velocity it
        // has.
        return;
    }
    const float seconds = grabbable.GetClock().DeltaTime;
    const eng::Vec3 desired = (target - grabbable.GetTransform().GetPosition()) * (grabbable.MoveVelocityForce * seconds);
    // Example: 0.5 m off with a force of 3000 and a 0.02 s step asks for 30 m/s, yet a body at
    // rest leaves this call with 1 m/s in that direction.
    body->SetVelocity(eng::Vec3::MoveTowards(body->GetVelocity(), desired, 1.0f));
}

void FollowMode::RotateWithVelocity(const Hold& hold) {
    eng::Rigidbody* body = hold.GetBody();
    if (!body) return;
    const Grabbable& grabbable = hold.GetGrabbable();
    eng::Quat target;
    if (grabbable.GrabMechanic == GrabType::Precise) {
        target = hold.GetMarker().GetRotation();
    } else if (Grabber* primary = hold.GetPrimaryGrabber()) {
        target = primary->GetTransform().GetRotation();
    } else {
        return;
    }
    // ToAngleAxis gives the short way round: a difference of 190 degrees is driven as 170 the other way.
    float degrees = 0.0f;
    // Target times the inverse of the current rotation gives the turn in world axes, as the
    // angular velocity needs it; the other order would give it in the object's own axes.
    eng::Vec3 axis;
    (target * eng::Quat::Inverse(grabbable.GetTransform().GetRotation())).ToAngleAxis(degrees, axis);
    if (degrees == 0.0f) return;
    const float gain = grabbable.MoveAngularVelocityForce;
    const eng::Vec3 desired = axis * (degrees * eng::Mathf::Deg2Rad * gain * grabbable.GetClock().DeltaTime);
    // The gain also limits the change per step. With gain 50, 90 degrees left and 0.02 s, the
    // wanted rate is 1.571 x 50 x 0.02 = 1.571 rad/s, which a body at rest reaches in one step.
    body->SetAngularVelocity(eng::Vec3::MoveTowards(body->GetAngularVelocity(), desired, gain));
}

void FollowMode::DiscreteWhileKinematic(const Hold& hold) {
    eng::Rigidbody* body = hold.GetBody();
    if (body && body->IsKinematic) body->CollisionDetectionMode = eng::CollisionDetectionMode::Discrete;
}

void FollowMode::SetDrives(eng::ConfigurableJoint& joint, float spring, float damper, float slerpSpring, float slerpDamper) {
    // Only spring and damper are written; the drives' other settings stay as the joint has them.
    for (eng::JointDrive* drive : {&joint.XDrive, &joint.YDrive, &joint.ZDrive}) {
        drive->PositionSpring = spring;
        drive->PositionDamper = damper;
    }
    joint.SlerpDrive.PositionSpring = slerpSpring;
    joint.SlerpDrive.PositionDamper = slerpDamper;
}

void FollowMode::SetMotion(eng::ConfigurableJoint& joint, eng::ConfigurableJointMotion linearX,
                           eng::ConfigurableJointMotion linearY, eng::ConfigurableJointMotion linearZ,
                           eng::ConfigurableJointMotion angularX, eng::ConfigurableJointMotion angularY,
                           eng::ConfigurableJointMotion angularZ) {
    joint.XMotion = linearX;
    joint.YMotion = linearY;
    joint.ZMotion = linearZ;
    joint.AngularXMotion = angularX;
    joint.AngularYMotion = angularY;
    joint.AngularZMotion = angularZ;
}

void FollowMode::SetMotion(eng::ConfigurableJoint& joint, eng::ConfigurableJointMotion all) {
    SetMotion(joint, all, all, all, all, all, all);
}

} // namespace Orvo
