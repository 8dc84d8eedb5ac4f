/*
 * Stores pixels in one tightly packed byte array, bottom row first, with four bytes or one per
 * pixel according to the format. FromBitmap builds on the constructor and SetPixel to copy an
 * image in, and GetPixel and SetPixel share the same index formula. Writing a pixel does not
 * change the version; that is left to Apply.
 */
#include "platform/render/Texture2D.h"

#include <cassert>

namespace eng {

// The pixels start as zeros, which is transparent black in RGBA32. A 2 by 3 texture takes 24 bytes
// in RGBA32 and 6 in R8.
Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipmaps)
    : Texture(width, height), format_(format), mipmaps_(mipmaps),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * (format == TextureFormat::RGBA32 ? 4u : 1u)) {
    Filter = mipmaps ? FilterMode::Trilinear : FilterMode::Bilinear;
}

std::shared_ptr<Texture2D> Texture2D::FromBitmap(const Bitmap& image, bool mipmaps) {
    auto texture = std::make_shared<Texture2D>(image.GetWidth(), image.GetHeight(), TextureFormat::RGBA32, mipmaps);
    for (int y = 0; y < image.GetHeight(); ++y) {
        // Flips the rows: in an image 4 high, file row 0 lands in texture row 3.
        for (int x = 0; x < image.GetWidth(); ++x) texture->SetPixel(x, image.GetHeight() - 1 - y, image.GetPixel(x, y));
    }
    return texture;
}

Color32 Texture2D::GetPixel(int x, int y) const {
    assert(x >= 0 && y >= 0 && x < GetWidth() && y < GetHeight());
    // In an RGBA32 texture 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(GetWidth()) + static_cast<std::size_t>(x)) *
                          static_cast<std::size_t>(GetBytesPerPixel());
    if (format_ == TextureFormat::R8) return {pixels_[i], pixels_[i], pixels_[i], pixels_[i]};
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

void Texture2D::SetPixel(int x, int y, Color32 c) {
    assert(x >= 0 && y >= 0 && x < GetWidth() && y < GetHeight());
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(GetWidth()) + static_cast<std::size_t>(x)) *
                          static_cast<std::size_t>(GetBytesPerPixel());
    if (format_ == TextureFormat::R8) {
        // Only red is kept; the other channels are dropped.
        pixels_[i] = c.r;
        return;
    }
    pixels_[i] = c.r;
    pixels_[i + 1] = c.g;
    pixels_[i + 2] = c.b;
    pixels_[i + 3] = c.a;
}

} // namespace eng
