#pragma once
// A TrueType font and its glyph atlas: glyphs are rasterised once at AtlasPixelHeight into one
// single-channel texture (coverage), on first use, so text of any size draws from the same texture in
// one batch. The atlas also holds a block of full coverage, for untextured quads drawn in the same
// batch. The default font is DejaVu Sans from the system's fonts.

#include "platform/core/Vec2.h"
#include "platform/render/Texture2D.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class Font {
public:
    static constexpr int AtlasSize = 1024;
    static constexpr float AtlasPixelHeight = 48.0f;

    struct Glyph {
        float Advance = 0.0f;  // atlas pixels
        // The glyph's box relative to the pen on the baseline, y up, atlas pixels.
        float X0 = 0.0f, Y0 = 0.0f, X1 = 0.0f, Y1 = 0.0f;
        Vec2 UV0, UV1;          // lower left and upper right in the atlas
        int Index = 0;          // the font's glyph index (for kerning)
        bool Visible = false;   // has a shape in the atlas
    };

    // Loads a TrueType file; nullptr with the reason in `error`.
    static std::shared_ptr<Font> Load(const std::filesystem::path& path, std::string& error);
    // DejaVu Sans from the usual system folders (Debian's fonts-dejavu-core first), loaded once;
    // nullptr (warned once) when missing.
    static Font* GetDefault();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The glyph of a code point (the font's missing-glyph shape when it has none), rasterised into the
    // atlas on first use. A full atlas leaves further glyphs invisible (warned once).
    const Glyph& GetGlyph(char32_t codepoint);
    // Extra advance between two glyphs, atlas pixels.
    float GetKerning(const Glyph& left, const Glyph& right) const;
    float GetAscent() const { return ascent_; }    // above the baseline, atlas pixels
    float GetDescent() const { return descent_; }  // below the baseline (negative), atlas pixels
    float GetLineHeight() const { return ascent_ - descent_ + lineGap_; }
    const std::shared_ptr<Texture2D>& GetAtlas() const { return atlas_; }
    // A texture coordinate of full coverage.
    Vec2 GetSolidUV() const { return solidUV_; }

private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);
    bool Place(int width, int height, int& x, int& y);

    std::unique_ptr<Impl> impl_;
    std::shared_ptr<Texture2D> atlas_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    float ascent_ = 0.0f;
    float descent_ = 0.0f;
    float lineGap_ = 0.0f;
    Vec2 solidUV_;
    int shelfX_ = 0;
    int shelfY_ = 0;
    int shelfHeight_ = 0;
    bool fullReported_ = false;
};

} // namespace eng
