#pragma once
// On a grabbable object: the local pose it takes inside any snap zone.

#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"

namespace eng {
template <class T> class TypeBuilder;
}

namespace Orvo {

class SnapZoneOffset : public eng::Component {
public:
    eng::Vec3 LocalPositionOffset;
    eng::Vec3 LocalRotationOffset;  // Euler angles, degrees

    static void Reflect(eng::TypeBuilder<SnapZoneOffset>& t);
};

} // namespace Orvo
