#pragma once
// A texture whose pixels live in memory: RGBA (8 bits a channel) or a single 8-bit channel (glyph
// coverage, masks). Rows run from the bottom, matching texture coordinates. Edit the pixels, then
// call Apply so that renderers upload them again.

#include "platform/render/Bitmap.h"
#include "platform/render/Texture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

enum class TextureFormat { RGBA32, R8 };

class Texture2D : public Texture {
public:
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipmaps = true);

    // A texture of an image (rows from the top, as read from files).
    static std::shared_ptr<Texture2D> FromBitmap(const Bitmap& image, bool mipmaps = true);

    TextureFormat GetFormat() const { return format_; }
    bool HasMipmaps() const { return mipmaps_; }
    int GetBytesPerPixel() const { return format_ == TextureFormat::RGBA32 ? 4 : 1; }
    std::uint8_t* GetData() { return pixels_.data(); }
    const std::uint8_t* GetData() const { return pixels_.data(); }
    // x from the left, y from the bottom; a single-channel texture reads as (v, v, v, v).
    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 c);
    void Apply() { MarkChanged(); }

private:
    TextureFormat format_;
    bool mipmaps_;
    std::vector<std::uint8_t> pixels_;
};

} // namespace eng
