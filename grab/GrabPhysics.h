#pragma once
// How a held object follows the hand. The numbers are what scenes store, so None is 2.

#include <cstdint>

namespace Orvo {

enum class GrabPhysics : std::int32_t { PhysicsJoint = 0, Kinematic = 1, None = 2, FixedJoint = 3, Velocity = 4 };

} // namespace Orvo
