#include "platform/physics/JointTypes.h"

#include "platform/physics/StructFields.h"

namespace eng {
namespace {
using physics_detail::Member;
constexpr Member<SoftJointLimit> kLimit[] = {{"Limit", &SoftJointLimit::Limit},
                                             {"Bounciness", &SoftJointLimit::Bounciness}};
constexpr Member<SoftJointLimitSpring> kLimitSpring[] = {{"Spring", &SoftJointLimitSpring::Spring},
                                                         {"Damper", &SoftJointLimitSpring::Damper}};
constexpr Member<JointDrive> kDrive[] = {{"PositionSpring", &JointDrive::PositionSpring},
                                         {"PositionDamper", &JointDrive::PositionDamper},
                                         {"MaximumForce", &JointDrive::MaximumForce}};
constexpr Member<JointLimits> kLimits[] = {{"Min", &JointLimits::Min},
                                           {"Max", &JointLimits::Max},
                                           {"Bounciness", &JointLimits::Bounciness}};
constexpr Member<JointSpring> kSpring[] = {{"Spring", &JointSpring::Spring},
                                           {"Damper", &JointSpring::Damper},
                                           {"TargetPosition", &JointSpring::TargetPosition}};
constexpr Member<JointMotor> kMotor[] = {{"TargetVelocity", &JointMotor::TargetVelocity},
                                         {"Force", &JointMotor::Force},
                                         {"FreeSpin", nullptr, &JointMotor::FreeSpin}};
} // namespace

#define VR_STRUCT_CODEC(Type, members)                                                                     \
    void FieldCodec<Type>::Read(const Json& j, Type& v, ReadContext& ctx) {                                \
        physics_detail::ReadMembers(j, v, ctx, members);                                                   \
    }                                                                                                      \
    Json FieldCodec<Type>::Write(const Type& v, const WriteContext&) { return physics_detail::WriteMembers(v, members); }

VR_STRUCT_CODEC(SoftJointLimit, kLimit)
VR_STRUCT_CODEC(SoftJointLimitSpring, kLimitSpring)
VR_STRUCT_CODEC(JointDrive, kDrive)
VR_STRUCT_CODEC(JointLimits, kLimits)
VR_STRUCT_CODEC(JointSpring, kSpring)
VR_STRUCT_CODEC(JointMotor, kMotor)

#undef VR_STRUCT_CODEC

} // namespace eng
