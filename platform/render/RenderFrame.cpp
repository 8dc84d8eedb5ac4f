#include "platform/render/RenderFrame.h"

#include "platform/render/Material.h"

namespace eng {

DrawItem DrawItem::OfGeometry(DrawKind kind, GeometryRange range, const eng::Material& material, const GameObject* source,
                              float distance) {
    DrawItem item;
    item.Kind = kind;
    item.Dynamic = range;
    item.Material = &material;
    item.Shader = &material.GetShader();
    item.Queue = material.GetRenderQueue();
    item.Source = source;
    item.Distance = distance;
    return item;
}

void RenderFrame::Clear() {
    // Keeps the buffers' capacity: the next frame is usually as large.
    Vertices.clear();
    Indices.clear();
    Passes.clear();
    Lights.clear();
}

} // namespace eng
