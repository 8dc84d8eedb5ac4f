/*
 * Fills in draw items for dynamic geometry and stored meshes, and empties a frame for reuse.
 */
#include "platform/render/RenderFrame.h"

#include "platform/render/Material.h"

namespace eng {

namespace {

// Stores addresses, not copies, so the material must outlive the frame's execution. Taking shader
// and queue from the material here keeps the keys that draws are sorted by in step with it.
DrawItem WithMaterial(DrawItem item, const eng::Material& material, const GameObject* source, float distance) {
    item.Material = &material;
    item.Shader = &material.GetShader();
    item.Queue = material.GetRenderQueue();
    item.Source = source;
    item.Distance = distance;
    return item;
}

} // namespace

DrawItem DrawItem::OfGeometry(DrawKind kind, GeometryRange range, const eng::Material& material, const GameObject* source,
                              float distance) {
    DrawItem item;
    item.Kind = kind;
    item.Dynamic = range;
    return WithMaterial(item, material, source, distance);
}

DrawItem DrawItem::OfMesh(const Mesh& mesh, int subMesh, const Mat4& model, const eng::Material& material, const GameObject* source,
                          float distance) {
    DrawItem item;
    item.Kind = DrawKind::Mesh;
    item.StaticMesh = &mesh;
    item.SubMesh = subMesh;
    item.Model = model;
    return WithMaterial(item, material, source, distance);
}

// Leaves Ambient and FrameNumber as they were; RenderSystem::Render sets both anew for each frame.
void RenderFrame::Clear() {
    // Keeps the buffers' capacity: the next frame is usually as large.
    Vertices.clear();
    Indices.clear();
    Passes.clear();
    Lights.clear();
    Shadows.clear();
}

} // namespace eng
