/*
 * Binds no fields, because the component has none to expose.
 */
#include "hands/HandPoseDefinitions.h"

#include "platform/reflect/TypeBuilder.h"

namespace Orvo {

void HandPoseDefinitions::Reflect(eng::TypeBuilder<HandPoseDefinitions>&) {}

} // namespace Orvo
