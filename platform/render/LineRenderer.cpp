/*
 * Holds the out-of-line parts of the polyline component: editing its points, giving them out in
 * world space and supplying a fallback material. Enabling joins the drawable registry and
 * disabling leaves it, both through registrySlot_. Reflect exposes the public data fields by name,
 * on top of those of Renderer.
 */
#include "platform/render/LineRenderer.h"

#include "platform/reflect/TypeBuilder.h"
#include "platform/render/DrawableRegistry.h"
#include "platform/scene/Transform.h"

namespace eng {

void LineRenderer::OnEnable() { DrawableRegistry::Join(*this, registrySlot_); }
void LineRenderer::OnDisable() { DrawableRegistry::Leave(*this, registrySlot_); }

void LineRenderer::SetPosition(int index, Vec3 position) {
    if (index < 0) return;
    // Growing fills the gap with default points: with 2 points, index 4 makes 5, and points 2 and
    // 3 are defaults until set.
    if (index >= GetPositionCount()) SetPositionCount(index + 1);
    Positions[static_cast<std::size_t>(index)] = position;
}

std::vector<Vec3> LineRenderer::GetWorldPositions() const {
    if (UseWorldSpace) return Positions;
    std::vector<Vec3> world;
    world.reserve(Positions.size());
    for (Vec3 p : Positions) world.push_back(GetTransform().TransformPoint(p));
    return world;
}

const std::shared_ptr<Material>& LineRenderer::GetDefaultMaterial() const {
    // Built on the first call, then one instance shared by every line that falls back to it.
    static const std::shared_ptr<Material> line = std::make_shared<Material>(Shaders::UnlitTransparent);
    return line;
}

void LineRenderer::Reflect(TypeBuilder<LineRenderer>& t) {
    t.Base<Renderer>()
        .Field("Positions", &LineRenderer::Positions)
        .Field("UseWorldSpace", &LineRenderer::UseWorldSpace)
        .Field("StartColor", &LineRenderer::StartColor)
        .Field("EndColor", &LineRenderer::EndColor)
        .Field("StartWidth", &LineRenderer::StartWidth)
        .Field("EndWidth", &LineRenderer::EndWidth)
        .Field("Alignment", &LineRenderer::Alignment)
        .Field("NumCapVertices", &LineRenderer::NumCapVertices);
}

} // namespace eng
