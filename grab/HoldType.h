#pragma once
// How a hold works: HoldDown holds while the input stays pressed and lets go when it is released;
// Toggle takes hold on one press and lets go on the next. Inherit on a grabbable defers to the
// grabber's default.

#include <cstdint>

namespace Orvo {

enum class HoldType : std::int32_t { HoldDown = 0, Toggle = 1, Inherit = 2 };

} // namespace Orvo
