#pragma once
// How a grab places the object: Snap moves it so that its grab point (or its origin) sits in the
// hand; Precise holds it where the hand touched it.

#include <cstdint>

namespace Orvo {

enum class GrabType : std::int32_t { Snap = 0, Precise = 1 };

} // namespace Orvo
