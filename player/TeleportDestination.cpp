/*
 * Lists the landing transform and the rotation flag with the reflection builder, each under its
 * own member name.
 */
#include "player/TeleportDestination.h"

#include "platform/reflect/TypeBuilder.h"

namespace Orvo {

void TeleportDestination::Reflect(eng::TypeBuilder<TeleportDestination>& t) {
    t.Field("DestinationTransform", &TeleportDestination::DestinationTransform)
        .Field("ForcePlayerRotation", &TeleportDestination::ForcePlayerRotation);
}

} // namespace Orvo
