#pragma once
// A recorded list of drawing commands that a camera runs after it has drawn its layers: switch the
// target, clear it, draw a renderer with a given material. Attach it with Camera::AddCommandBuffer;
// it runs every time the camera draws until removed or cleared.

#include "platform/core/Color.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

class CommandBuffer {
public:
    enum class CommandType { SetRenderTarget, ClearRenderTarget, DrawRenderer };
    struct Command {
        CommandType Type = CommandType::DrawRenderer;
        std::shared_ptr<RenderTexture> Target;  // SetRenderTarget; null: the camera's own target
        bool ClearDepth = true;                 // ClearRenderTarget
        bool ClearColor = true;
        Color Background;
        Ref<eng::Renderer> Renderer;            // DrawRenderer
        std::shared_ptr<eng::Material> Material;
        int SubMeshIndex = 0;
    };

    explicit CommandBuffer(std::string name = {}) : Name(std::move(name)) {}

    std::string Name;

    void Clear() { commands_.clear(); }
    void SetRenderTarget(std::shared_ptr<RenderTexture> target);
    void ClearRenderTarget(bool clearDepth, bool clearColor, Color background);
    // Draws the renderer's geometry (submesh subMeshIndex of a mesh renderer) with `material`, or
    // with the renderer's own material when null.
    void DrawRenderer(eng::Renderer& renderer, std::shared_ptr<eng::Material> material, int subMeshIndex = 0);

    const std::vector<Command>& GetCommands() const { return commands_; }

private:
    std::vector<Command> commands_;
};

} // namespace eng
