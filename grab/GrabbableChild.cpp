/*
 * Registers the link to the parent grabbable with the reflection system under its field name.
 */
#include "grab/GrabbableChild.h"

#include "grab/Grabbable.h"
#include "platform/reflect/TypeBuilder.h"

namespace Orvo {

void GrabbableChild::Reflect(eng::TypeBuilder<GrabbableChild>& t) {
    t.Field("ParentGrabbable", &GrabbableChild::ParentGrabbable);
}

} // namespace Orvo
