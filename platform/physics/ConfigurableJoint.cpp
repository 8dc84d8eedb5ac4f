/*
 * Registers the six-axis joint's settings by name with the reflection system, on top of the fields
 * it shares with other joints.
 */
#include "platform/physics/ConfigurableJoint.h"

#include "platform/reflect/TypeBuilder.h"

namespace eng {

void ConfigurableJoint::Reflect(TypeBuilder<ConfigurableJoint>& t) {
    using J = ConfigurableJoint;
    t.Base<Joint>();
    // The settings are inherited from ConfigurableJointSettings, so &J::SecondaryAxis is a pointer
    // to a member of that base, which converts implicitly to one of ConfigurableJoint.
    t.Field("SecondaryAxis", &J::SecondaryAxis);
    t.Field("XMotion", &J::XMotion);
    t.Field("YMotion", &J::YMotion);
    t.Field("ZMotion", &J::ZMotion);
    t.Field("AngularXMotion", &J::AngularXMotion);
    t.Field("AngularYMotion", &J::AngularYMotion);
    t.Field("AngularZMotion", &J::AngularZMotion);
    t.Field("LinearLimit", &J::LinearLimit);
    t.Field("LinearLimitSpring", &J::LinearLimitSpring);
    // Two separate ends let the x range be lopsided, such as -20 to 70 degrees, while one value
    // for y or z gives a symmetric range.
    t.Field("LowAngularXLimit", &J::LowAngularXLimit);
    t.Field("HighAngularXLimit", &J::HighAngularXLimit);
    t.Field("AngularYLimit", &J::AngularYLimit);
    t.Field("AngularZLimit", &J::AngularZLimit);
    t.Field("XDrive", &J::XDrive);
    t.Field("YDrive", &J::YDrive);
    t.Field("ZDrive", &J::ZDrive);
    // Both sets of rotation drives are registered whatever the mode.
    t.Field("AngularXDrive", &J::AngularXDrive);
    t.Field("AngularYZDrive", &J::AngularYZDrive);
    t.Field("SlerpDrive", &J::SlerpDrive);
    t.Field("RotationDriveMode", &J::RotationDriveMode);
    t.Field("TargetPosition", &J::TargetPosition);
    t.Field("TargetRotation", &J::TargetRotation);
    t.Field("TargetVelocity", &J::TargetVelocity);
    t.Field("TargetAngularVelocity", &J::TargetAngularVelocity);
}

} // namespace eng
