#pragma once
// Which controller input grabs an object; Inherit on a grabbable defers to the grabber's default.

#include <cstdint>

namespace Orvo {

enum class GrabButton : std::int32_t { Grip = 0, Trigger = 1, Inherit = 2 };

} // namespace Orvo
