/*
 * Binds the offset record's fields to the keys used in files.
 */
#include "input/ControllerOffset.h"

#include "platform/reflect/FieldCodec.h"

namespace Orvo {

void ControllerOffset::Reflect(eng::StructBuilder<ControllerOffset>& s) {
    // The last key is spelled RightControlleRotationOffset, just like the member, so files have to
    // use that spelling too.
    s.Field("ControllerName", &ControllerOffset::ControllerName)
        .Field("LeftControllerPositionOffset", &ControllerOffset::LeftControllerPositionOffset)
        .Field("RightControllerPositionOffset", &ControllerOffset::RightControllerPositionOffset)
        .Field("LeftControllerRotationOffset", &ControllerOffset::LeftControllerRotationOffset)
        .Field("RightControlleRotationOffset", &ControllerOffset::RightControlleRotationOffset);
}

} // namespace Orvo
