/*
 * Calls OpenGL through five pointers that Load fills, so Load must succeed before textures are
 * made or read, and the context must be current on the calling thread. Creating and reading bind
 * each texture in turn and leave texture 0 bound.
 */
#include "xr-sim/SimGl.h"

#include <type_traits>

namespace xrsim {
namespace {

// OpenGL's enumerants, as its headers give them.
constexpr unsigned Texture2D = 0x0DE1;
constexpr unsigned Rgba = 0x1908;
constexpr unsigned DepthComponent = 0x1902;
constexpr unsigned UnsignedByte = 0x1401;
constexpr unsigned UnsignedInt = 0x1405;
constexpr std::int64_t Srgb8Alpha8 = 0x8C43;
constexpr std::int64_t Rgba8 = 0x8058;
constexpr std::int64_t DepthComponent24 = 0x81A6;

} // namespace

bool SimGl::Load(void* (*getProcAddress)(const char* name)) {
    // The pointer's own declared type drives the cast, so each signature is stated once, in the
    // class. The chain below stops at the first missing name and leaves the later pointers as they
    // were.
    auto load = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(getProcAddress(name));
        return function != nullptr;
    };
    return load(genTextures_, "glGenTextures") && load(deleteTextures_, "glDeleteTextures") &&
           load(bindTexture_, "glBindTexture") && load(texImage2D_, "glTexImage2D") &&
           load(getTexImage_, "glGetTexImage");
}

const std::vector<std::int64_t>& SimGl::Formats() {
    static const std::vector<std::int64_t> formats{Srgb8Alpha8, Rgba8, DepthComponent24};
    return formats;
}

std::vector<std::uint32_t> SimGl::CreateTextures(std::int64_t format, std::uint32_t width, std::uint32_t height,
                                                 std::uint32_t count) const {
    const bool depth = format == DepthComponent24;
    std::vector<std::uint32_t> textures(count, 0);
    genTextures_(static_cast<int>(count), textures.data());
    for (std::uint32_t texture : textures) {
        bindTexture_(Texture2D, texture);
        // The null pointer allocates storage without filling it, yet the pixel format must still
        // suit the internal one: a depth texture refuses RGBA.
        texImage2D_(Texture2D, 0, static_cast<int>(format), static_cast<int>(width), static_cast<int>(height), 0,
                    depth ? DepthComponent : Rgba, depth ? UnsignedInt : UnsignedByte, nullptr);
    }
    bindTexture_(Texture2D, 0);
    return textures;
}

void SimGl::DeleteTextures(const std::vector<std::uint32_t>& textures) const {
    if (!textures.empty()) deleteTextures_(static_cast<int>(textures.size()), textures.data());
}

std::vector<std::uint8_t> SimGl::ReadTexture(std::uint32_t texture, std::uint32_t width, std::uint32_t height) const {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    bindTexture_(Texture2D, texture);
    // OpenGL gets no buffer size, so width and height must be the texture's own; 100 x 50 needs
    // 20000 bytes.
    getTexImage_(Texture2D, 0, Rgba, UnsignedByte, pixels.data());
    bindTexture_(Texture2D, 0);
    return pixels;
}

} // namespace xrsim
