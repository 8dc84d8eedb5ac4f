/*
 * Registers the fixed joint with the fields of Joint alone.
 */
#include "platform/physics/FixedJoint.h"

#include "platform/reflect/TypeBuilder.h"

namespace eng {

void FixedJoint::Reflect(TypeBuilder<FixedJoint>& t) { t.Base<Joint>(); }

} // namespace eng
