#pragma once
// An offscreen image a camera renders into and a material can then sample: RGBA colour with an
// optional depth buffer. The GPU side is made by the backend on first use, except for a target that
// wraps a colour image made elsewhere (an XR runtime's swapchain image): the backend draws into that
// image, adds its own depth buffer, and never frees it.

#include "platform/render/Texture.h"

#include <cstdint>

namespace eng {

class RenderTexture : public Texture {
public:
    // depthBits: 0 (no depth buffer), 16 or 24.
    RenderTexture(int width, int height, int depthBits = 24) : Texture(width, height), depthBits_(depthBits) {
        Wrap = TextureWrapMode::Clamp;
    }
    // A target drawn into `nativeColor`, the backend's own name for an existing image (an OpenGL
    // texture name), which must outlive this target.
    RenderTexture(std::uint32_t nativeColor, int width, int height, int depthBits)
        : RenderTexture(width, height, depthBits) {
        nativeColor_ = nativeColor;
    }

    int GetDepthBits() const { return depthBits_; }
    // The wrapped image; 0 when the backend makes the colour image itself.
    std::uint32_t GetNativeColor() const { return nativeColor_; }

private:
    int depthBits_;
    std::uint32_t nativeColor_ = 0;
};

} // namespace eng
