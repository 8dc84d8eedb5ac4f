/*
 * Names the members of each joint setting struct for the reflection system. Field returns the
 * builder, which lets the calls chain.
 */
#include "platform/physics/JointTypes.h"

#include "platform/reflect/FieldCodec.h"

namespace eng {

// These strings are the keys used in files: after renaming one, data with the old key no longer
// reaches the member.
void SoftJointLimit::Reflect(StructBuilder<SoftJointLimit>& s) {
    s.Field("Limit", &SoftJointLimit::Limit).Field("Bounciness", &SoftJointLimit::Bounciness);
}

void SoftJointLimitSpring::Reflect(StructBuilder<SoftJointLimitSpring>& s) {
    s.Field("Spring", &SoftJointLimitSpring::Spring).Field("Damper", &SoftJointLimitSpring::Damper);
}

// MaximumForce defaults to the largest float, so a drive that leaves it out is in effect uncapped.
void JointDrive::Reflect(StructBuilder<JointDrive>& s) {
    s.Field("PositionSpring", &JointDrive::PositionSpring)
        .Field("PositionDamper", &JointDrive::PositionDamper)
        .Field("MaximumForce", &JointDrive::MaximumForce);
}

void JointLimits::Reflect(StructBuilder<JointLimits>& s) {
    s.Field("Min", &JointLimits::Min).Field("Max", &JointLimits::Max).Field("Bounciness", &JointLimits::Bounciness);
}

// TargetPosition is a single angle here, unlike the Vec3 of that name in
// ConfigurableJointSettings.
void JointSpring::Reflect(StructBuilder<JointSpring>& s) {
    s.Field("Spring", &JointSpring::Spring).Field("Damper", &JointSpring::Damper).Field("TargetPosition", &JointSpring::TargetPosition);
}

void JointMotor::Reflect(StructBuilder<JointMotor>& s) {
    s.Field("TargetVelocity", &JointMotor::TargetVelocity).Field("Force", &JointMotor::Force).Field("FreeSpin", &JointMotor::FreeSpin);
}

} // namespace eng
