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

} // namespace eng
