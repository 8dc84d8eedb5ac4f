#pragma once
// How the levers and sticks read a local Euler angle (0..360): rounded down to a whole degree, then
// past 180 taken as negative, so a tilt reads -180..180 ("359.5" reads -1).

#include <cmath>

namespace Orvo {

inline float WholeSignedDegrees(float eulerDegrees) {
    const float whole = std::floor(eulerDegrees);
    return whole > 180.0f ? whole - 360.0f : whole;
}

} // namespace Orvo
