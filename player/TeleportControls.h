#pragma once

namespace Orvo {

// How aiming a teleport starts and ends.
enum class TeleportControls : int { ThumbstickRotate = 0, ThumbstickDown = 1, BButton = 2 };

} // namespace Orvo
