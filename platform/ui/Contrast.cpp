/*
 * Turns sRGB colours into linear light and compares them in two ways. Luminance feeds the contrast
 * ratio, which picks white or black text; the Lab conversion feeds a plain distance. Alpha is
 * ignored throughout.
 */
#include "platform/ui/Contrast.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
float Linear(float channel) {
    // Clamping keeps luminance within 0 to 1, so ratios cannot exceed 21.
    const float c = std::clamp(channel, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// CIELAB's companding of a tristimulus ratio.
float LabCurve(float t) {
    constexpr float delta = 6.0f / 29.0f;
    // Both pieces give 6/29 at the threshold, so the curve has no jump; t = 0 gives 4/29, which
    // makes L = 116 * 4/29 - 16 = 0 for black.
    return t > delta * delta * delta ? std::cbrt(t) : t / (3.0f * delta * delta) + 4.0f / 29.0f;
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
    // A tie goes to white.
    return ContrastRatio(white, background) >= ContrastRatio(black, background) ? white : black;
}

LabColor LabColor::From(Color c) {
    const float r = Linear(c.r), g = Linear(c.g), b = Linear(c.b);
    // Linear sRGB to XYZ, each over the D65 white's.
    const float x = (0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.95047f;
    // Not divided, because the white's Y is 1.
    const float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    const float z = (0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.08883f;
    const float fx = LabCurve(x), fy = LabCurve(y), fz = LabCurve(z);
    return {116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz)};
}

float ColorDifference(LabColor p, LabColor q) { return std::hypot(p.L - q.L, p.a - q.a, p.b - q.b); }

} // namespace eng
