#pragma once
// The few OpenGL calls the runtime makes on the application's context: the swapchains' textures and
// reading a shown image back. Its entry points are loaded through the graphics binding.

#include <cstdint>
#include <vector>

namespace xrsim {

class SimGl {
public:
    // Loads the entry points; false when the context lacks one.
    bool Load(void* (*getProcAddress)(const char* name));

    // `count` textures of `width` x `height` in `format` (an OpenGL internal format), as names.
    std::vector<std::uint32_t> CreateTextures(std::int64_t format, std::uint32_t width, std::uint32_t height,
                                              std::uint32_t count) const;
    void DeleteTextures(const std::vector<std::uint32_t>& textures) const;
    // A colour texture's pixels as RGBA, bottom row first.
    std::vector<std::uint8_t> ReadTexture(std::uint32_t texture, std::uint32_t width, std::uint32_t height) const;

    // The formats CreateTextures makes: GL_SRGB8_ALPHA8, GL_RGBA8, GL_DEPTH_COMPONENT24.
    static const std::vector<std::int64_t>& Formats();

private:
    void (*genTextures_)(int, unsigned*) = nullptr;
    void (*deleteTextures_)(int, const unsigned*) = nullptr;
    void (*bindTexture_)(unsigned, unsigned) = nullptr;
    void (*texImage2D_)(unsigned, int, int, int, int, int, unsigned, unsigned, const void*) = nullptr;
    void (*getTexImage_)(unsigned, int, unsigned, unsigned, void*) = nullptr;
};

} // namespace xrsim
