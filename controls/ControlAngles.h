#pragma once
// How the controls read a local Euler angle (0..360) in whole degrees: rounded down, except that an
// angle within 0.05 degrees of a whole degree counts as that degree, so the few hundredths a joint
// settles short of its stop (or of rest) do not read as a whole degree less. The levers and sticks
// then take angles past 180 as negative, so a tilt reads -180..180 ("359.5" reads -1).

#include <cmath>

namespace Orvo {

inline constexpr float WholeDegreeSlack = 0.05f;

inline float WholeDegrees(float eulerDegrees) {
    const float nearest = std::round(eulerDegrees);
    return std::fabs(eulerDegrees - nearest) <= WholeDegreeSlack ? nearest : std::floor(eulerDegrees);
}

inline float WholeSignedDegrees(float eulerDegrees) {
    const float whole = WholeDegrees(eulerDegrees);
    return whole > 180.0f ? whole - 360.0f : whole;
}

} // namespace Orvo
