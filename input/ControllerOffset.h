#pragma once
// Where one controller model's reported pose sits relative to the physical controller, per hand: a
// record of the controller-offset table.

#include "platform/core/Vec3.h"
#include "platform/reflect/FieldCodec.h"

#include <string>

namespace Orvo {

struct ControllerOffset {
    std::string ControllerName;                 // prefix of the model names this record applies to
    eng::Vec3 LeftControllerPositionOffset;     // metres, added to the left object's local position
    eng::Vec3 RightControllerPositionOffset;    // metres, added to the right object's local position
    eng::Vec3 LeftControllerRotationOffset;     // degrees, added to the left object's local Euler angles
    eng::Vec3 RightControlleRotationOffset;     // degrees, the same for the right hand
};

} // namespace Orvo

namespace eng {

// A record in a scene file or dump: {"ControllerName": "...", "LeftControllerPositionOffset": [x, y, z], ...}.
template <>
struct FieldCodec<Orvo::ControllerOffset> {
    static void Read(const Json& j, Orvo::ControllerOffset& v, ReadContext& ctx);
    static Json Write(const Orvo::ControllerOffset& v, const WriteContext& ctx);
    static void Copy(const Orvo::ControllerOffset& s, Orvo::ControllerOffset& d, const RefRemap&) { d = s; }
};

} // namespace eng
