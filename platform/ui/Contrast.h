#pragma once
// Contrast between colours as the web's accessibility guidelines measure it: relative luminance
// from linearised sRGB channels, and the ratio (lighter + 0.05) / (darker + 0.05), from 1 (same)
// to 21 (black on white). 4.5 is the least ratio for body text.

#include "platform/core/Color.h"

namespace eng {

float RelativeLuminance(Color c);
float ContrastRatio(Color a, Color b);
// White or black, whichever contrasts more with `background` (at least 4.58:1 on any opaque colour).
Color ReadableTextColor(Color background);

// A colour in CIELAB (D65 white), the space in which distance is how different colours look.
struct LabColor {
    float L = 0.0f;  // lightness, 0 (black) to 100 (white)
    float a = 0.0f;  // green (negative) to red
    float b = 0.0f;  // blue (negative) to yellow

    static LabColor From(Color c);  // c as painted (sRGB)
};
// How different two colours look: CIE76 delta E. About 2 is the least difference a person notices
// side by side; 20 tells two colours apart at a glance.
float ColorDifference(LabColor p, LabColor q);

} // namespace eng
