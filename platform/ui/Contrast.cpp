/*
 * Linearises sRGB channels, weighs them into a luminance and compares luminances; alpha is ignored
 * throughout.
 */
#include "platform/ui/Contrast.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
float Linear(float channel) {
    const float c = std::clamp(channel, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
} // namespace

float RelativeLuminance(Color c) { return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b); }

float ContrastRatio(Color a, Color b) {
    const float la = RelativeLuminance(a);
    const float lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Color ReadableTextColor(Color background) {
    const Color white = Color::White();
    const Color black{0.0f, 0.0f, 0.0f, 1.0f};
    // A tie goes to white. Grey 0.5 has luminance 0.214, so white gives 1.05 / 0.264 = 3.98, black
    // 0.264 / 0.05 = 5.28, and black wins.
    return ContrastRatio(white, background) >= ContrastRatio(black, background) ? white : black;
}

} // namespace eng
