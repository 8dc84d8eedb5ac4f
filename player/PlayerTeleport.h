#pragma once
// Teleport locomotion. For now only the switches the player controller flips when the locomotion
// type changes; the arc, markers and destinations come with teleporting itself.

#include "platform/scene/Component.h"

namespace Orvo {

class PlayerTeleport : public eng::Component {
public:
    void EnableTeleportation();
    void DisableTeleportation();
};

} // namespace Orvo
