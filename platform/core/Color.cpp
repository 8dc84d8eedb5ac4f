/*
 * Blends float colours and turns them into 8-bit ones, clamping the blend factor and the channels
 * first.
 */
#include "platform/core/Color.h"

#include "platform/core/Mathf.h"

#include <cmath>

namespace eng {

Color Color::Lerp(Color x, Color y, float t) {
    t = Mathf::Clamp01(t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Color32 Color32::From(Color c) {
    // Halves round up: 0.5 gives 127.5, stored as 128.
    auto channel = [](float v) { return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

} // namespace eng
