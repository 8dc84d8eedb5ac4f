// Text laid out in a rectangle with the default font: wrapping, alignment and UTF-8.

#include "platform/render/Font.h"
#include "platform/render/TextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace eng;

namespace {

// Starts inside out so that the first glyph sets every side; without glyphs, Left stays greater
// than Right.
struct Extent {
    float Left = 1e9f, Right = -1e9f, Bottom = 1e9f, Top = -1e9f;
};

Extent Ink(const std::vector<LaidOutGlyph>& glyphs) {
    Extent e;
    for (const auto& g : glyphs) {
        e.Left = std::min(e.Left, g.Min.x);
        e.Right = std::max(e.Right, g.Max.x);
        e.Bottom = std::min(e.Bottom, g.Min.y);
        e.Top = std::max(e.Top, g.Max.y);
    }
    return e;
}

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        font = Font::GetDefault();
        if (!font) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
    }
    // Returns the number of lines and replaces the glyphs of the call before. h runs from 0 (left)
    // to 1 (right), v from 0 (bottom) to 1 (top).
    int Lay(std::string_view text, float h, float v, TextBox box, bool wrap = true) {
        glyphs.clear();
        TextLayoutSettings s;
        s.FontSize = 20.0f;
        s.HorizontalAlignment = h;
        s.VerticalAlignment = v;
        s.Wrap = wrap;
        return TextLayout::Layout(*font, text, s, box, glyphs);
    }
    Font* font = nullptr;
    std::vector<LaidOutGlyph> glyphs;
};

TEST_F(TextLayoutTest, LinesBreakAtSpacesAndNewLinesToFitTheWidth) {
    const TextBox wide{0, 0, 1000, 100};
    EXPECT_EQ(Lay("Back up now on attic-server", 0, 1, wide), 1);
    // 27 characters less 4 spaces.
    EXPECT_EQ(glyphs.size(), 23u) << "spaces leave no glyph";
    const float oneLine = Ink(glyphs).Right;
    // 60% of the measured width forces one break, whatever the font's exact metrics are.
    EXPECT_EQ(Lay("Back up now on attic-server", 0, 1, {0, 0, oneLine * 0.6f, 100}), 2);
    EXPECT_LE(Ink(glyphs).Right, oneLine * 0.6f + 0.01f);
    EXPECT_EQ(Lay("Back up now on attic-server", 0, 1, {0, 0, oneLine * 0.6f, 100}, false), 1);
    // The empty line between the two newlines counts as a line.
    EXPECT_EQ(Lay("first\n\nthird", 0, 1, wide), 3);
    // A word wider than the box stands on its own line rather than being cut.
    EXPECT_EQ(Lay("a extraordinarily b", 0, 1, {0, 0, 30, 100}), 3);
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockInTheRectangle) {
    const TextBox box{100, 50, 400, 200};
    struct Case {
        float H, V;
    };
    const Case cases[] = {{0, 1}, {0.5f, 1}, {1, 1}, {0, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}, {0, 0}, {0.5f, 0}, {1, 0}};
    Lay("Open mail", 0, 1, box);
    const float width = Ink(glyphs).Right - Ink(glyphs).Left;
    for (const Case& c : cases) {
        Lay("Open mail", c.H, c.V, box);
        Extent e = Ink(glyphs);
        const float center = (e.Left + e.Right) * 0.5f;
        // The free width is shared out by H. If the text were 100 wide, its centre would be at
        // 150, 300 and 450 for H of 0, 0.5 and 1.
        EXPECT_NEAR(center, box.X + width * 0.5f + (box.Width - width) * c.H, 3.0f) << c.H << "," << c.V;
        EXPECT_GE(e.Bottom, box.Y - 5.0f);
        EXPECT_LE(e.Top, box.Y + box.Height + 1.0f);
        // The ink's top, middle or bottom lies at the box's, within the font's own margins.
        const float inkAnchor = e.Bottom + (e.Top - e.Bottom) * c.V;
        // The box's anchor is at 50, 150 and 250 for V of 0, 0.5 and 1.
        EXPECT_NEAR(inkAnchor, box.Y + box.Height * c.V, 8.0f) << c.H << "," << c.V;
    }
    // Twice the size, twice the width.
    TextLayoutSettings big;
    // Twice the 20 that Lay uses. Only the ink's width is compared, so the different box and
    // alignment don't matter.
    big.FontSize = 40.0f;
    std::vector<LaidOutGlyph> large;
    TextLayout::Layout(*font, "Open mail", big, {0, 0, 1000, 100}, large);
    EXPECT_NEAR(Ink(large).Right - Ink(large).Left, 2 * width, 1.0f);
}

TEST_F(TextLayoutTest, Utf8IsDecodedAndBadBytesBecomeReplacementCharacters) {
    // Sequences of one, two, three and four bytes, each giving one code point.
    EXPECT_EQ(TextLayout::DecodeUtf8("A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), (std::u32string{U'A', U'\u00E9', U'\u20AC', U'\U0001F600'}));
    // 0xFF never occurs in UTF-8, and 0xC3 needs a second byte that the text ends without. The
    // literal is split because "\xFFb" would read the b as another hex digit.
    EXPECT_EQ(TextLayout::DecodeUtf8("a\xFF" "b\xC3"), (std::u32string{U'a', U'\uFFFD', U'b', U'\uFFFD'}));
    EXPECT_EQ(Lay("caf\xC3\xA9", 0, 1, {0, 0, 1000, 100}), 1);
    // Five bytes but four characters, so glyphs follow code points.
    EXPECT_EQ(glyphs.size(), 4u);
    EXPECT_EQ(Lay("", 0, 1, {0, 0, 1000, 100}), 0);
}

} // namespace
