#pragma once
// The six-axis joint. Each linear (X/Y/ZMotion) and angular (AngularX/Y/ZMotion) axis of the joint
// frame is locked, limited or free. One limited linear axis keeps the anchor within ±LinearLimit.Limit
// along it; several limited axes keep its distance from the connected anchor, measured in those axes,
// within LinearLimit.Limit (a sphere, or a circle for two). Linear limits are soft when
// LinearLimitSpring has a spring; angular limits are LowAngularXLimit..HighAngularXLimit about x
// and ±AngularY/ZLimit about y and z. Drives pull the anchor towards TargetPosition (joint axes,
// relative to the connected anchor) and the body towards TargetRotation (relative to the rest pose):
// X/Y/ZDrive for position, SlerpDrive or AngularX/YZDrive for rotation as RotationDriveMode says.

#include "platform/core/Quat.h"
#include "platform/physics/Joint.h"
#include "platform/physics/JointTypes.h"

namespace eng {

struct ConfigurableJointSettings {
    Vec3 SecondaryAxis = Vec3::Up();
    ConfigurableJointMotion XMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion YMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion ZMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion AngularXMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion AngularYMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion AngularZMotion = ConfigurableJointMotion::Free;
    SoftJointLimit LinearLimit;
    SoftJointLimitSpring LinearLimitSpring;
    SoftJointLimit LowAngularXLimit;
    SoftJointLimit HighAngularXLimit;
    SoftJointLimit AngularYLimit;
    SoftJointLimit AngularZLimit;
    JointDrive XDrive;
    JointDrive YDrive;
    JointDrive ZDrive;
    JointDrive AngularXDrive;
    JointDrive AngularYZDrive;
    JointDrive SlerpDrive;
    eng::RotationDriveMode RotationDriveMode = eng::RotationDriveMode::XYAndZ;
    Vec3 TargetPosition;
    Quat TargetRotation;
    // Velocity targets of the drives, metres and radians per second along and about the joint axes:
    // each drive adds its damper times its target to its pull, so a drive with a damper and no spring
    // turns or slides the joint at that rate. They run in the sense of the position and rotation
    // targets: the target position moving at TargetVelocity is followed at that velocity.
    Vec3 TargetVelocity;
    Vec3 TargetAngularVelocity;

    bool operator==(const ConfigurableJointSettings&) const = default;
};

class ConfigurableJoint : public Joint, public ConfigurableJointSettings {
public:
    Kind GetKind() const override { return Kind::Configurable; }
    Vec3 GetSecondaryAxis() const override { return SecondaryAxis; }
    static void Reflect(TypeBuilder<ConfigurableJoint>& t);
};

} // namespace eng
