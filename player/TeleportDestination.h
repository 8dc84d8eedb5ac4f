#pragma once
// A teleport target with a fixed landing spot: an arc that hits this object's collider snaps the
// marker to this object's pose and is valid whatever the slope, crowding or layer; the player lands
// at DestinationTransform.

#include "platform/scene/Component.h"

namespace Orvo {

class TeleportDestination : public eng::Component {
public:
    eng::Ref<eng::Transform> DestinationTransform;  // where the player is put
    bool ForcePlayerRotation = false;  // the player takes DestinationTransform's rotation

    static void Reflect(eng::TypeBuilder<TeleportDestination>& t);
};

} // namespace Orvo
