#pragma once
// On a grabbable object: the scale factor (of its original scale) it takes inside any snap zone,
// in place of the zone's own.

#include "platform/scene/Component.h"

namespace eng {
template <class T> class TypeBuilder;
}

namespace Orvo {

class SnapZoneScale : public eng::Component {
public:
    float Scale = 0.5f;

    static void Reflect(eng::TypeBuilder<SnapZoneScale>& t);
};

} // namespace Orvo
