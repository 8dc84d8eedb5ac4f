#pragma once
// How a held object follows the hand: one small class per GrabPhysics mode. Attach links the object
// to a grabber that takes hold (once per hand), FixedStep steers it in every fixed physics step while
// it is held, and Detach undoes what Attach made for a grabber that lets go. The hold that owns the
// mode hands it everything it needs; a mode keeps only what is its own.
//
// The drives shared by several modes live here: the velocity drive that pulls the body towards the
// hand, the angular velocity drive that turns it, and the joint's motion and drive settings.

#include "grab/GrabPhysics.h"
#include "platform/physics/JointTypes.h"

#include <memory>

namespace eng {
class ConfigurableJoint;
}

namespace Orvo {

class Grabber;
class Hold;

class FollowMode {
public:
    virtual ~FollowMode() = default;

    static std::unique_ptr<FollowMode> For(GrabPhysics physics);

    virtual GrabPhysics Physics() const = 0;
    virtual void Attach(Hold& hold, Grabber& grabber) = 0;
    // `playerMoved`: the player's body moved just now.
    virtual void FixedStep(Hold& hold, bool playerMoved) = 0;
    virtual void Detach(Hold& hold, Grabber* grabber);
    // The other hand of a dual grab holds on alone: what Attach made for that hand goes on serving it,
    // and what the hand that let go took away (a parent, a kinematic body) is made again.
    virtual void HoldOn(Hold& hold, Grabber& remaining);

protected:
    // Sets the body's velocity towards the hand: the marker for a precise grab, the primary
    // grabber's offset position for a snap grab; changes it by at most 1 m/s per step.
    static void MoveWithVelocity(const Hold& hold);
    // Sets the body's angular velocity towards the hand's rotation the short way round: the angle left,
    // in radians, times the gain and the step, so each step turns the body part of the way and never
    // past the hand (an angle in degrees would overshoot every step and set the object spinning).
    static void RotateWithVelocity(const Hold& hold);
    // Discrete collision detection while the body is kinematic.
    static void DiscreteWhileKinematic(const Hold& hold);
    static void SetDrives(eng::ConfigurableJoint& joint, float spring, float damper, float slerpSpring, float slerpDamper);
    static void SetMotion(eng::ConfigurableJoint& joint, eng::ConfigurableJointMotion linearX,
                          eng::ConfigurableJointMotion linearY, eng::ConfigurableJointMotion linearZ,
                          eng::ConfigurableJointMotion angularX, eng::ConfigurableJointMotion angularY,
                          eng::ConfigurableJointMotion angularZ);
    static void SetMotion(eng::ConfigurableJoint& joint, eng::ConfigurableJointMotion all);
};

} // namespace Orvo
