#pragma once
// A pose kept as a plain record (where a demo object started, to put it back there).

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"
#include "platform/reflect/StructBuilder.h"

namespace Orvo {

struct PosRot {
    eng::Vec3 Position;
    eng::Quat Rotation;

    bool operator==(const PosRot&) const = default;

    // In files: {"Position": [x, y, z], "Rotation": [x, y, z] (Euler degrees) or [x, y, z, w]}.
    static void Reflect(eng::StructBuilder<PosRot>& s);
};

} // namespace Orvo
