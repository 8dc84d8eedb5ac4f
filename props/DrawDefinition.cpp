/*
 * Registers a draw step's percentage, haptic amplitude and haptic frequency with the reflection
 * builder under their own member names.
 */
#include "props/DrawDefinition.h"

#include "platform/reflect/FieldCodec.h"

namespace Orvo {

void DrawDefinition::Reflect(eng::StructBuilder<DrawDefinition>& s) {
    s.Field("DrawPercentage", &DrawDefinition::DrawPercentage)
        .Field("HapticAmplitude", &DrawDefinition::HapticAmplitude)
        .Field("HapticFrequency", &DrawDefinition::HapticFrequency);
}

} // namespace Orvo
