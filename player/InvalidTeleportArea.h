#pragma once
// Marks an object the player may not teleport onto: an arc that hits its collider is invalid.

#include "platform/scene/Component.h"

namespace Orvo {

class InvalidTeleportArea : public eng::Component {};

} // namespace Orvo
