#pragma once
// Lays text out in a rectangle: UTF-8 text in lines broken at '\n' and, when wrapping, between words
// so that no line is wider than the rectangle (a word wider than it stands alone on its line); each
// line placed left, centred or right, and the block of lines at the top, middle or bottom. Units are
// the caller's (canvas units for UI text, pixels for the overlay); FontSize is the line's em height.

#include "platform/core/Vec2.h"
#include "platform/render/Font.h"

#include <string_view>
#include <vector>

namespace eng {

struct TextLayoutSettings {
    float FontSize = 14.0f;
    // 0 left or bottom, 0.5 centre or middle, 1 right or top.
    float HorizontalAlignment = 0.0f;
    float VerticalAlignment = 1.0f;
    bool Wrap = true;
};

struct LaidOutGlyph {
    Vec2 Min;  // lower left
    Vec2 Max;  // upper right
    Vec2 UV0;
    Vec2 UV1;
};

struct TextBox {
    float X = 0.0f;  // left
    float Y = 0.0f;  // bottom
    float Width = 0.0f;
    float Height = 0.0f;
};

class TextLayout {
public:
    // Appends the visible glyphs of `text` laid out in `box` to `out`; returns the number of lines.
    static int Layout(Font& font, std::string_view text, const TextLayoutSettings& settings, const TextBox& box,
                      std::vector<LaidOutGlyph>& out);
    // The lower left and upper right corners of the box around `glyphs`, which must not be empty.
    static void Bounds(const std::vector<LaidOutGlyph>& glyphs, Vec2& min, Vec2& max);
    // Code points of UTF-8 text; malformed bytes read as U+FFFD.
    static std::u32string DecodeUtf8(std::string_view text);
};

} // namespace eng
