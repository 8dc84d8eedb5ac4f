#pragma once
// The connected controller model family. None is the value before the first detection.

namespace Orvo {

enum class ControllerType { None = 0, Unknown = 1, OculusTouch = 2, Wand = 3, Knuckles = 4 };

} // namespace Orvo
