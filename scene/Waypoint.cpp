/*
 * Hands the link to the next stop to the type builder.
 */
#include "scene/Waypoint.h"

#include "platform/reflect/TypeBuilder.h"

namespace Orvo {

void Waypoint::Reflect(eng::TypeBuilder<Waypoint>& t) { t.Field("Destination", &Waypoint::Destination); }

} // namespace Orvo
