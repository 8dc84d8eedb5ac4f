/*
 * Turns UTF-8 text into positioned glyph rectangles. Layout decodes the text, splits it at
 * newlines, has BreakParagraph cut each paragraph into lines, then walks the lines from the top
 * down placing glyphs. Breaking and measuring work in atlas pixels, and a single scale converts to
 * the caller's units on placement. MeasureRun and the placement loop must add kerning and advances
 * alike, or aligned lines would sit off their measured width.
 */
#include "platform/render/TextLayout.h"

#include <algorithm>

namespace eng {
namespace {

struct Line {
    std::size_t Begin = 0;  // code point range in the decoded text
    std::size_t End = 0;
    float Width = 0.0f;     // atlas pixels
};

// Width of text[begin, end) in atlas pixels, kerning included.
float MeasureRun(Font& font, const std::u32string& text, std::size_t begin, std::size_t end) {
    float width = 0.0f;
    const Font::Glyph* previous = nullptr;
    for (std::size_t i = begin; i < end; ++i) {
        const Font::Glyph& g = font.GetGlyph(text[i]);
        if (previous) width += font.GetKerning(*previous, g);
        width += g.Advance;
        previous = &g;
    }
    return width;
}

// Breaks one paragraph (no '\n' inside) into lines no wider than maxWidth (atlas pixels) at spaces.
void BreakParagraph(Font& font, const std::u32string& text, std::size_t begin, std::size_t end, float maxWidth, bool wrap,
                    std::vector<Line>& lines) {
    if (!wrap) {
        lines.push_back({begin, end, MeasureRun(font, text, begin, end)});
        return;
    }
    // With glyphs 10 wide, no kerning and maxWidth 60, "aa bb cc" grows to "aa bb" (50); adding
    // "cc" would make 80, so [0, 5) is pushed and a new line starts at 6. The space at the break
    // belongs to neither line.
    Line line{begin, begin, 0.0f};
    std::size_t i = begin;
    while (i < end) {
        // The next word and the spaces before it.
        std::size_t wordStart = i;
        while (wordStart < end && text[wordStart] == U' ') ++wordStart;
        std::size_t wordEnd = wordStart;
        while (wordEnd < end && text[wordEnd] != U' ') ++wordEnd;
        // Measured again from the line's start, so the spaces and the kerning across the join are
        // counted.
        float withWord = MeasureRun(font, text, line.Begin, wordEnd);
        // An empty line accepts its first word whatever its width; otherwise an overlong word
        // would push blank lines.
        if (line.End > line.Begin && withWord > maxWidth) {
            lines.push_back(line);
            line = {wordStart, wordEnd, MeasureRun(font, text, wordStart, wordEnd)};
        } else {
            line.End = wordEnd;
            line.Width = withWord;
        }
        i = wordEnd;
    }
    lines.push_back(line);
}

} // namespace

std::u32string TextLayout::DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that
        // cannot start a sequence. C3 A9 has one: 0x03 shifted by 6, or 0x29, gives U+00E9.
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        char32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        // A sequence cut off by the end of the text is malformed too.
        bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            // Only one byte is skipped, so decoding picks up again at the next: E2 41 42 gives
            // U+FFFD, 'A', 'B'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

int TextLayout::Layout(Font& font, std::string_view text, const TextLayoutSettings& settings, const TextBox& box,
                       std::vector<LaidOutGlyph>& out) {
    if (text.empty() || settings.FontSize <= 0.0f) return 0;
    const std::u32string decoded = DecodeUtf8(text);
    const float scale = settings.FontSize / Font::AtlasPixelHeight;  // caller units per atlas pixel
    // The box is converted to atlas pixels once, so breaking needs no scaling: at scale 0.5 a
    // width of 200 allows 400.
    const float maxWidth = box.Width / scale;

    std::vector<Line> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= decoded.size(); ++i) {
        // The pass at i == size closes the last paragraph, so there is at least one line, and
        // "a\n" gives two, the second empty.
        if (i == decoded.size() || decoded[i] == U'\n') {
            BreakParagraph(font, decoded, start, i, maxWidth, settings.Wrap, lines);
            start = i + 1;
        }
    }

    const float lineHeight = font.GetLineHeight() * scale;
    const float ascent = font.GetAscent() * scale;
    const float descent = font.GetDescent() * scale;
    // The first line takes ascent to descent (descent is negative below the baseline); each
    // further line adds one line height.
    const float blockHeight = ascent - descent + lineHeight * static_cast<float>(lines.size() - 1);
    // Alignment shares out the spare height: box 0 to 100, block 40, alignment 0.5 gives top 70,
    // leaving 30 above and below.
    const float top = box.Y + box.Height - (box.Height - blockHeight) * (1.0f - settings.VerticalAlignment);
    float baseline = top - ascent;
    for (const Line& line : lines) {
        // A line wider than the box makes the spare width negative, so a centred one overhangs
        // both sides equally.
        float pen = box.X + (box.Width - line.Width * scale) * settings.HorizontalAlignment;
        const Font::Glyph* previous = nullptr;
        for (std::size_t i = line.Begin; i < line.End; ++i) {
            const Font::Glyph& g = font.GetGlyph(decoded[i]);
            if (previous) pen += font.GetKerning(*previous, g) * scale;
            if (g.Visible) {
                out.push_back({{pen + g.X0 * scale, baseline + g.Y0 * scale}, {pen + g.X1 * scale, baseline + g.Y1 * scale}, g.UV0, g.UV1});
            }
            // Invisible glyphs such as spaces emit no rectangle but still move the pen.
            pen += g.Advance * scale;
            previous = &g;
        }
        baseline -= lineHeight;
    }
    return static_cast<int>(lines.size());
}

void TextLayout::Bounds(const std::vector<LaidOutGlyph>& glyphs, Vec2& min, Vec2& max) {
    min = glyphs.front().Min;
    max = glyphs.front().Max;
    for (const LaidOutGlyph& g : glyphs) {
        min = {std::min(min.x, g.Min.x), std::min(min.y, g.Min.y)};
        max = {std::max(max.x, g.Max.x), std::max(max.y, g.Max.y)};
    }
}

} // namespace eng
