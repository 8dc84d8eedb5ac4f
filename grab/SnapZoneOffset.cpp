/*
 * Registers the two offset fields by name with the type builder; the component only carries data.
 */
#include "grab/SnapZoneOffset.h"

#include "platform/reflect/TypeBuilder.h"

namespace Orvo {

void SnapZoneOffset::Reflect(eng::TypeBuilder<SnapZoneOffset>& t) {
    t.Field("LocalPositionOffset", &SnapZoneOffset::LocalPositionOffset)
        .Field("LocalRotationOffset", &SnapZoneOffset::LocalRotationOffset);
}

} // namespace Orvo
