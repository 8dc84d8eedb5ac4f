/*
 * Reads the hinge's current angle and speed from its backend entry and registers its settings for
 * reflection.
 */
#include "platform/physics/HingeJoint.h"

#include "platform/physics/bullet/JointEntry.h"
#include "platform/reflect/TypeBuilder.h"

namespace eng {

float HingeJoint::GetAngle() const {
    const bullet::JointEntry* e = entry_;
    // An entry may have no constraint, so both are tested before the entry is asked.
    return e && e->constraint ? e->HingeAngle() : 0.0f;
}

float HingeJoint::GetVelocity() const {
    const bullet::JointEntry* e = entry_;
    return e && e->constraint ? e->HingeVelocity() : 0.0f;
}

void HingeJoint::Reflect(TypeBuilder<HingeJoint>& t) {
    t.Base<Joint>();
    t.Field("UseLimits", &HingeJoint::UseLimits);
    t.Field("Limits", &HingeJoint::Limits);
    t.Field("UseSpring", &HingeJoint::UseSpring);
    t.Field("Spring", &HingeJoint::Spring);
    t.Field("UseMotor", &HingeJoint::UseMotor);
    t.Field("Motor", &HingeJoint::Motor);
    // Angle is computed at each read, with no field behind it, so it is registered through a
    // getter.
    t.Property("Angle", [](const HingeJoint& j) { return j.GetAngle(); });
}

} // namespace eng
