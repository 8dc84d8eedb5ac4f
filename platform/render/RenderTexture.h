#pragma once
// An offscreen image a camera renders into and a material can then sample: RGBA colour with an
// optional depth buffer. The GPU side is made by the backend on first use.

#include "platform/render/Texture.h"

namespace eng {

class RenderTexture : public Texture {
public:
    // depthBits: 0 (no depth buffer), 16 or 24.
    RenderTexture(int width, int height, int depthBits = 24) : Texture(width, height), depthBits_(depthBits) {
        Wrap = TextureWrapMode::Clamp;
    }

    int GetDepthBits() const { return depthBits_; }

private:
    int depthBits_;
};

} // namespace eng
