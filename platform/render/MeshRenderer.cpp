/*
 * Sits in the scene's drawable list while enabled and looks up its mesh anew on each request.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/reflect/TypeBuilder.h"
#include "platform/render/DrawableRegistry.h"
#include "platform/render/MeshFilter.h"

namespace eng {

void MeshRenderer::OnEnable() { DrawableRegistry::Join(*this, registrySlot_); }
void MeshRenderer::OnDisable() { DrawableRegistry::Leave(*this, registrySlot_); }

std::shared_ptr<const eng::Mesh> MeshRenderer::GetDrawnMesh() const {
    // A filter wins even when its SharedMesh is null: null is returned, not the built-in shape.
    if (auto* filter = GetComponent<MeshFilter>()) return filter->SharedMesh;
    return eng::Mesh::GetPrimitive(Mesh);
}

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) { t.Base<Renderer>().Field("Mesh", &MeshRenderer::Mesh); }

} // namespace eng
