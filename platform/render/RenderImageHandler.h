#pragma once
// The render-image step. A component on a camera's object that implements IRenderImageHandler gets
// OnPreRender before the camera draws, and then, with the camera's image drawn into an offscreen
// texture (source), OnRenderImage to produce the final image into destination (null: the camera's
// own target, the output for the main camera) with Blit. Several handlers chain in component order.

#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"

#include <memory>

namespace eng {

class Camera;

// What a handler can do inside OnRenderImage. The textures it receives live until the frame is done.
class RenderImageCommands {
public:
    virtual ~RenderImageCommands() = default;
    // Draws `source` over the whole of `destination` (null: the camera's own target) through the
    // material's shader, which reads the source as "_MainTex" and the pass as the integer u_Pass; a
    // plain copy when material is null.
    virtual void Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& destination,
                      std::shared_ptr<Material> material = nullptr, int pass = 0) = 0;
    // A texture for intermediate results, valid for the rest of the frame.
    virtual std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depthBits = 0) = 0;
};

class IRenderImageHandler {
public:
    virtual ~IRenderImageHandler() = default;
    virtual void OnPreRender(Camera&) {}
    virtual void OnRenderImage(const std::shared_ptr<RenderTexture>& source, const std::shared_ptr<RenderTexture>& destination,
                               RenderImageCommands& commands) = 0;
};

} // namespace eng
