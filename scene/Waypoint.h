#pragma once
// One stop of a chain that a MoveToWaypoint platform visits: the object's position, and the stop
// after it (none ends the chain; pointing back to an earlier stop makes the chain a loop).

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
template <class T> class TypeBuilder;
}

namespace Orvo {

class Waypoint : public eng::Component {
public:
    eng::Ref<Waypoint> Destination;

    static void Reflect(eng::TypeBuilder<Waypoint>& t);
};

} // namespace Orvo
