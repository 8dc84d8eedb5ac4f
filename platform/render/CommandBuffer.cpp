/*
 * Records each call as one Command at the end of the list, so commands keep the order of the calls
 * and nothing is drawn here. Fields that a command type does not use keep the defaults declared in
 * Command.
 */
#include "platform/render/CommandBuffer.h"

namespace eng {

void CommandBuffer::SetRenderTarget(std::shared_ptr<RenderTexture> target) {
    Command c;
    c.Type = CommandType::SetRenderTarget;
    c.Target = std::move(target);
    commands_.push_back(std::move(c));
}

void CommandBuffer::ClearRenderTarget(bool clearDepth, bool clearColor, Color background) {
    Command c;
    c.Type = CommandType::ClearRenderTarget;
    c.ClearDepth = clearDepth;
    c.ClearColor = clearColor;
    c.Background = background;
    commands_.push_back(std::move(c));
}

void CommandBuffer::DrawRenderer(eng::Renderer& renderer, std::shared_ptr<eng::Material> material, int subMeshIndex) {
    Command c;
    c.Type = CommandType::DrawRenderer;
    c.Renderer = &renderer;
    c.Material = std::move(material);
    c.SubMeshIndex = subMeshIndex;
    commands_.push_back(std::move(c));
}

} // namespace eng
