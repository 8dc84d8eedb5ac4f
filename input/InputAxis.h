#pragma once
// A named 2D controller input.

namespace Orvo {

enum class InputAxis {
    None = 0,
    LeftThumbStickAxis = 1,
    LeftTouchPadAxis = 2,
    RightThumbStickAxis = 3,
    RightTouchPadAxis = 4,
};

} // namespace Orvo
