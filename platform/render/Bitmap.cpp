/*
 * Keeps pixels as one packed byte array, four bytes each in r, g, b, a order with no gap between
 * rows, and moves them to and from image files through stb_image. Both readers request four
 * channels whatever the source holds, so the result fits the indexing in GetPixel, SetPixel,
 * FlipRows and SavePng. LoadPng accepts whatever the library can read, while Decode first checks
 * signature, length and dimensions. A reader that returns false leaves `out` as it was.
 */
#include "platform/render/Bitmap.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cassert>
#include <cstring>
#include <limits>

namespace eng {

// The sizes are widened before multiplying because the byte count can pass the range of int: 25000
// x 25000 x 4 is 2,500,000,000.
Bitmap::Bitmap(int width, int height, Color32 fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = fill.r;
        pixels_[i + 1] = fill.g;
        pixels_[i + 2] = fill.b;
        pixels_[i + 3] = fill.a;
    }
}

Color32 Bitmap::GetPixel(int x, int y) const {
    assert(x >= 0 && y >= 0 && x < width_ && y < height_);
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Bitmap::SetPixel(int x, int y, Color32 c) {
    assert(x >= 0 && y >= 0 && x < width_ && y < height_);
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Bitmap::FlipRows() {
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> swap(row);
    // The indices close in on the middle: of 5 rows, 0 swaps with 4, 1 with 3, and row 2 stays.
    // With height 0, bottom starts at -1 and nothing is touched.
    for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
        std::uint8_t* a = &pixels_[static_cast<std::size_t>(top) * row];
        std::uint8_t* b = &pixels_[static_cast<std::size_t>(bottom) * row];
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
}

bool Bitmap::SavePng(const std::filesystem::path& path, std::string& error) const {
    if (IsEmpty()) {
        error = "there is no image to save";
        return false;
    }
    if (!stbi_write_png(path.string().c_str(), width_, height_, 4, pixels_.data(), width_ * 4)) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

bool Bitmap::LoadPng(const std::filesystem::path& path, Bitmap& out, std::string& error) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* data = stbi_load(path.string().c_str(), &width, &height, &channels, 4);
    if (!data) {
        error = "cannot read " + path.string() + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown format");
        return false;
    }
    out.width_ = width;
    out.height_ = height;
    // `channels` reports the file's own count, not the 4 requested, so the size is computed with
    // 4.
    out.pixels_.assign(data, data + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(data);
    return true;
}

bool Bitmap::Decode(std::span<const std::uint8_t> bytes, Bitmap& out, std::string& error) {
    const bool png = bytes.size() >= 8 && std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) == 0;
    const bool jpeg = bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
    if (!png && !jpeg) {
        error = "not a PNG or JPEG image";
        return false;
    }
    // stb_image takes the length as an int, so this must come before the cast below.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        error = "the image is too large";
        return false;
    }
    const auto size = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    // Reads the dimensions without decoding the pixels, so a small file declaring a huge image is
    // refused before its pixel memory is allocated. At 8192 a side that is 268,435,456 bytes.
    if (!stbi_info_from_memory(bytes.data(), size, &width, &height, &channels)) {
        error = std::string("the image cannot be read: ") + (stbi_failure_reason() ? stbi_failure_reason() : "unknown format");
        return false;
    }
    if (width <= 0 || height <= 0 || width > kMaxDecodedSide || height > kMaxDecodedSide) {
        error = "the image is " + std::to_string(width) + "x" + std::to_string(height) + " pixels; at most " +
                std::to_string(kMaxDecodedSide) + " a side are read";
        return false;
    }
    stbi_uc* data = stbi_load_from_memory(bytes.data(), size, &width, &height, &channels, 4);
    if (!data) {
        error = std::string("the image cannot be read: ") + (stbi_failure_reason() ? stbi_failure_reason() : "unknown format");
        return false;
    }
    out.width_ = width;
    out.height_ = height;
    out.pixels_.assign(data, data + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(data);
    return true;
}

} // namespace eng
