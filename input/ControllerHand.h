#pragma once
// Which hand a controller, grabber or hand model belongs to.

#include <cstdint>

namespace Orvo {

enum class ControllerHand : std::int32_t { Left = 0, Right = 1, None = 2 };

} // namespace Orvo
