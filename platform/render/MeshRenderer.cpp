#include "platform/render/MeshRenderer.h"

#include "platform/reflect/TypeBuilder.h"

namespace eng {

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
    t.Field("Mesh", &MeshRenderer::Mesh).Field("MaterialColor", &MeshRenderer::MaterialColor);
}

} // namespace eng
