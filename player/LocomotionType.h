#pragma once
// How the player moves about: by teleporting or by walking with a stick.

namespace Orvo {

enum class LocomotionType {
    Teleport = 0,
    SmoothLocomotion = 1,
    None = 2,
};

} // namespace Orvo
