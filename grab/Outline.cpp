/*
 * Signs the component up with the scene's outline effect when enabled and off again when disabled,
 * and hands out the renderer's material list, read once and cached.
 */
#include "grab/Outline.h"

#include "grab/OutlineEffect.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/render/MeshRenderer.h"

namespace Orvo {

const std::vector<std::shared_ptr<eng::Material>>& Outline::SharedMaterials() {
    if (!sharedMaterialsRead_) {
        if (eng::Renderer* renderer = Renderer()) sharedMaterials_ = renderer->SharedMaterials;
        // Set even when no renderer was found, so an empty list is final too, and materials
        // assigned to the renderer later are not seen.
        sharedMaterialsRead_ = true;
    }
    return sharedMaterials_;
}

void Outline::Awake() {
    renderer_ = GetComponent<eng::Renderer>();
    meshRenderer_ = GetComponent<eng::MeshRenderer>();
}

void Outline::OnEnable() {
    if (OutlineEffect* effect = OutlineEffect::Instance()) effect->AddOutline(*this);
}

void Outline::OnDisable() {
    if (OutlineEffect* effect = OutlineEffect::Instance()) effect->RemoveOutline(*this);
}

void Outline::Reflect(eng::TypeBuilder<Outline>& t) {
    t.Field("color", &Outline::color).Field("eraseRenderer", &Outline::eraseRenderer);
}

} // namespace Orvo
