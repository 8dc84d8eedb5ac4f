/*
 * Registers the joint's spring, damper and distance limits by name, on top of what its Joint base
 * registers.
 */
#include "platform/physics/SpringJoint.h"

#include "platform/reflect/TypeBuilder.h"

namespace eng {

void SpringJoint::Reflect(TypeBuilder<SpringJoint>& t) {
    t.Base<Joint>();
    t.Field("Spring", &SpringJoint::Spring);
    t.Field("Damper", &SpringJoint::Damper);
    t.Field("MinDistance", &SpringJoint::MinDistance);
    t.Field("MaxDistance", &SpringJoint::MaxDistance);
}

} // namespace eng
