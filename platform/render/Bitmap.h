#pragma once
// An RGBA image in memory, 8 bits a channel, rows from the top: what screenshots are made of and
// what PNG files are read into.

#include "platform/core/Color.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace eng {

class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height, Color32 fill = {0, 0, 0, 255});

    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    bool IsEmpty() const { return width_ == 0 || height_ == 0; }
    // x from the left, y from the top; no bounds check beyond an assertion in debug builds.
    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 c);
    std::uint8_t* GetData() { return pixels_.data(); }
    const std::uint8_t* GetData() const { return pixels_.data(); }
    // Reverses the row order (images read from OpenGL arrive bottom row first).
    void FlipRows();

    // Writes a PNG; on failure returns false with the reason in `error`.
    bool SavePng(const std::filesystem::path& path, std::string& error) const;
    // Reads a PNG (or any format stb_image knows) as RGBA; on failure returns false with the reason.
    static bool LoadPng(const std::filesystem::path& path, Bitmap& out, std::string& error);
    // Decodes a PNG or JPEG held in memory as RGBA; an image over kMaxDecodedSide pixels a side is
    // refused before it is decoded. On failure returns false with the reason.
    static bool Decode(std::span<const std::uint8_t> bytes, Bitmap& out, std::string& error);
    static constexpr int kMaxDecodedSide = 8192;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

} // namespace eng
