#pragma once
// A hinge: the body turns about Axis through Anchor, optionally within Limits, pulled by Spring
// towards its target angle and turned by Motor. Angles are in degrees from the rest pose, positive in
// the sense of Quat::AngleAxis about the world axis.

#include "platform/physics/Joint.h"
#include "platform/physics/JointTypes.h"

namespace eng {

struct HingeJointSettings {
    bool UseLimits = false;
    JointLimits Limits;
    bool UseSpring = false;
    JointSpring Spring;
    bool UseMotor = false;
    JointMotor Motor;

    bool operator==(const HingeJointSettings&) const = default;
};

class HingeJoint : public Joint, public HingeJointSettings {
public:
    // The current angle (degrees) and angular speed about the axis (degrees per second) of the own
    // body relative to the connected one; 0 while the joint is out of the world.
    float GetAngle() const;
    float GetVelocity() const;

    Kind GetKind() const override { return Kind::Hinge; }
    static void Reflect(TypeBuilder<HingeJoint>& t);
};

} // namespace eng
