#pragma once
// Where one controller model's reported pose sits relative to the physical controller, per hand: a
// record of the controller-offset table.

#include "platform/core/Vec3.h"
#include "platform/reflect/StructBuilder.h"

#include <string>

namespace Orvo {

struct ControllerOffset {
    std::string ControllerName;                 // prefix of the model names this record applies to
    eng::Vec3 LeftControllerPositionOffset;     // metres, added to the left object's local position
    eng::Vec3 RightControllerPositionOffset;    // metres, added to the right object's local position
    eng::Vec3 LeftControllerRotationOffset;     // degrees, added to the left object's local Euler angles
    eng::Vec3 RightControlleRotationOffset;     // degrees, the same for the right hand

    // In files: {"ControllerName": "...", "LeftControllerPositionOffset": [x, y, z], ...}.
    static void Reflect(eng::StructBuilder<ControllerOffset>& s);
};

} // namespace Orvo
