#pragma once
// Marks a collider's object as a platform that carries the player standing on it: the player
// controller makes its capsule a child of the platform while it stands there.

#include "platform/scene/Component.h"

namespace Orvo {

class MovingPlatform : public eng::Component {};

} // namespace Orvo
