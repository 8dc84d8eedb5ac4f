#pragma once
// How the player turns from a stick: in fixed steps or continuously.

namespace Orvo {

enum class RotationMechanic {
    Snap = 0,
    Smooth = 1,
};

} // namespace Orvo
