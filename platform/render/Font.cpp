/*
 * Turns a TrueType file into glyph boxes, advances and a shared coverage texture. Load reads the
 * file and fixes the scale, then the constructor makes the atlas, its solid block and the ASCII
 * glyphs. GetGlyph answers from its map or measures the glyph, asks Place for room, copies the
 * coverage in and stores the result. Metrics are in atlas pixels because every font unit is
 * multiplied by the same scale.
 */
#include "platform/render/Font.h"

#include "platform/core/Log.h"

#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace eng {
namespace {

constexpr int kPadding = 4;      // empty texels round each glyph, so filtering and mipmaps do not bleed
constexpr int kSolidBlock = 16;  // the full-coverage block in the lower left corner

} // namespace

// stbtt_fontinfo points into the font bytes instead of copying them, so `data` must stay unchanged
// for as long as `info` is used.
struct Font::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float scale = 1.0f;
};

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &lineGap);
    ascent_ = static_cast<float>(ascent) * impl_->scale;
    descent_ = static_cast<float>(descent) * impl_->scale;
    lineGap_ = static_cast<float>(lineGap) * impl_->scale;

    atlas_ = std::make_shared<Texture2D>(AtlasSize, AtlasSize, TextureFormat::R8, true);
    atlas_->Wrap = TextureWrapMode::Clamp;
    for (int y = 0; y < kSolidBlock; ++y) {
        for (int x = 0; x < kSolidBlock; ++x) atlas_->SetPixel(x, y, {255, 255, 255, 255});
    }
    // The centre of the block, 8 / 1024 on both axes, so filtering there blends only full-coverage
    // texels.
    solidUV_ = {kSolidBlock * 0.5f / AtlasSize, kSolidBlock * 0.5f / AtlasSize};
    // Glyphs start to the right of the solid block; this must be set before the first GetGlyph
    // call, which places through it.
    shelfX_ = kSolidBlock + kPadding;
    // Printable ASCII up front; anything else on first use.
    for (char32_t c = 32; c < 127; ++c) GetGlyph(c);
}

Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::filesystem::path& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path.string();
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const int offset = stbtt_GetFontOffsetForIndex(impl->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl->info, impl->data.data(), offset)) {
        error = path.string() + " is not a TrueType font";
        return nullptr;
    }
    impl->scale = stbtt_ScaleForPixelHeight(&impl->info, AtlasPixelHeight);
    // The constructor is private, so std::make_shared could not reach it.
    return std::shared_ptr<Font>(new Font(std::move(impl)));
}

Font* Font::GetDefault() {
    // The static keeps the outcome, even a failure, so the folders are searched once per run. It
    // also owns the font; callers get a plain pointer.
    static const std::shared_ptr<Font> font = [] {
        const char* const paths[] = {
            "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",  // Debian, Ubuntu
            "/usr/share/fonts/dejavu/DejaVuSans.ttf",           // Fedora
            "/usr/share/fonts/TTF/DejaVuSans.ttf",              // Arch
        };
        std::string error;
        for (const char* path : paths) {
            if (auto f = Load(path, error)) return f;
        }
        Log::Error("No DejaVu Sans font found (install fonts-dejavu-core); text is not drawn");
        return std::shared_ptr<Font>();
    }();
    return font.get();
}

// Fills shelves from left to right, stacking them upwards. At shelfX_ = 1000, a box 30 wide would
// need 1034 of 1024 texels, so a new shelf starts at x = 4. On false, x and y are not set, though
// a lower glyph may still fit later.
bool Font::Place(int width, int height, int& x, int& y) {
    if (shelfX_ + width + kPadding > AtlasSize) {
        shelfX_ = kPadding;
        shelfY_ += shelfHeight_ + kPadding;
        shelfHeight_ = 0;
    }
    if (shelfY_ + height + kPadding > AtlasSize) return false;
    x = shelfX_;
    y = shelfY_ + kPadding;
    shelfX_ += width + kPadding;
    shelfHeight_ = std::max(shelfHeight_, height + kPadding);
    return true;
}

const Font::Glyph& Font::GetGlyph(char32_t codepoint) {
    auto found = glyphs_.find(codepoint);
    if (found != glyphs_.end()) return found->second;

    Glyph g;
    const stbtt_fontinfo* info = &impl_->info;
    g.Index = stbtt_FindGlyphIndex(info, static_cast<int>(codepoint));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(info, g.Index, &advance, &bearing);
    g.Advance = static_cast<float>(advance) * impl_->scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(info, g.Index, impl_->scale, impl_->scale, &x0, &y0, &x1, &y1);
    const int width = x1 - x0;
    const int height = y1 - y0;
    int ax = 0, ay = 0;
    // A space has an empty box: it takes no atlas room and stays invisible, but keeps its advance.
    if (width > 0 && height > 0) {
        if (Place(width, height, ax, ay)) {
            std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
            stbtt_MakeGlyphBitmap(info, pixels.data(), width, height, width, impl_->scale, impl_->scale, g.Index);
            // stb_truetype's rows run downwards; the atlas's rows run upwards.
            for (int row = 0; row < height; ++row) {
                for (int col = 0; col < width; ++col) {
                    std::uint8_t v = pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(col)];
                    atlas_->SetPixel(ax + col, ay + height - 1 - row, {v, v, v, v});
                }
            }
            atlas_->Apply();
            g.X0 = static_cast<float>(x0);
            g.X1 = static_cast<float>(x1);
            // stb_truetype measures y downwards, so the edges change sign and places: y0 = -26, y1
            // = 10 becomes Y0 = -10, Y1 = 26.
            g.Y0 = static_cast<float>(-y1);
            g.Y1 = static_cast<float>(-y0);
            g.UV0 = {static_cast<float>(ax) / AtlasSize, static_cast<float>(ay) / AtlasSize};
            g.UV1 = {static_cast<float>(ax + width) / AtlasSize, static_cast<float>(ay + height) / AtlasSize};
            g.Visible = true;
        } else if (!fullReported_) {
            fullReported_ = true;
            Log::Warning("The glyph atlas is full; some characters are not drawn");
        }
    }
    // Glyphs that found no room are stored too, so they are not rasterised again. References into
    // an unordered_map survive later insertions.
    return glyphs_.emplace(codepoint, g).first->second;
}

float Font::GetKerning(const Glyph& left, const Glyph& right) const {
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&impl_->info, left.Index, right.Index)) * impl_->scale;
}

} // namespace eng
