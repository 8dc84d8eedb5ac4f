/*
 * Registers the scale factor by name; the component only carries data.
 */
#include "grab/SnapZoneScale.h"

#include "platform/reflect/TypeBuilder.h"

namespace Orvo {

void SnapZoneScale::Reflect(eng::TypeBuilder<SnapZoneScale>& t) { t.Field("Scale", &SnapZoneScale::Scale); }

} // namespace Orvo
