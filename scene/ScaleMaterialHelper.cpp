/*
 * Start copies both fields to the material once, so a later change to either does not reach it
 * from here. An object without a renderer is left as it is.
 */
#include "scene/ScaleMaterialHelper.h"

#include "platform/reflect/TypeBuilder.h"
#include "platform/render/Renderer.h"

namespace Orvo {

void ScaleMaterialHelper::Start() {
    eng::Renderer* renderer = GetComponent<eng::Renderer>();
    if (!renderer) return;
    eng::Material& material = renderer->GetMaterial();
    material.SetMainTextureScale(Tiling);
    material.SetMainTextureOffset(Offset);
}

void ScaleMaterialHelper::Reflect(eng::TypeBuilder<ScaleMaterialHelper>& t) {
    t.Field("Tiling", &ScaleMaterialHelper::Tiling).Field("Offset", &ScaleMaterialHelper::Offset);
}

} // namespace Orvo
