/*
 * Names the pose's two members to the struct builder, position first.
 */
#include "scene/PosRot.h"

#include "platform/reflect/FieldCodec.h"

namespace Orvo {

void PosRot::Reflect(eng::StructBuilder<PosRot>& s) { s.Field("Position", &PosRot::Position).Field("Rotation", &PosRot::Rotation); }

} // namespace Orvo
