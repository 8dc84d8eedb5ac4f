#pragma once
// Base of the images a material can sample: a size, how it is filtered and wrapped, and an id and
// version by which a backend keeps its GPU copy. Texture coordinates have (0, 0) at the lower left.

#include "platform/render/ResourceId.h"

#include <cstdint>
#include <string>

namespace eng {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp };

class Texture {
public:
    virtual ~Texture() = default;

    // The asset name a texture was loaded by (assets/textures/<Name>.png); empty for made ones.
    std::string Name;

    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    FilterMode Filter = FilterMode::Bilinear;
    TextureWrapMode Wrap = TextureWrapMode::Repeat;

    std::uint64_t GetId() const { return id_; }
    std::uint64_t GetVersion() const { return version_; }
    void MarkChanged() { ++version_; }

protected:
    Texture(int width, int height) : width_(width), height_(height), id_(NextRenderResourceId()) {}
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    void SetSize(int width, int height) {
        width_ = width;
        height_ = height;
        MarkChanged();
    }

private:
    int width_;
    int height_;
    std::uint64_t id_;
    std::uint64_t version_ = 1;
};

} // namespace eng
