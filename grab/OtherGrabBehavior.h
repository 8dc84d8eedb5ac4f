#pragma once
// What a second hand may do with an object that is already held: nothing, take it over, or hold it too.

#include <cstdint>

namespace Orvo {

enum class OtherGrabBehavior : std::int32_t { None = 0, SwapHands = 1, DualGrab = 2 };

} // namespace Orvo
