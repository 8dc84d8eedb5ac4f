/*
 * Keeps a renderer's registration with the scene's OutlineEffect in step with the component's
 * enabled state. An outline enabled while no effect exists registers nowhere;
 * OutlineEffect::OnEnable can pick it up later by switching it off and on.
 */
#include "grab/Outline.h"

#include "grab/OutlineEffect.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"

namespace Orvo {

const std::vector<std::shared_ptr<eng::Material>>& Outline::SharedMaterials() {
    if (!sharedMaterialsRead_) {
        if (eng::Renderer* renderer = Renderer()) _SharedMaterials = renderer->SharedMaterials;
        // Set even when no renderer was found, so an empty result is kept too. Materials assigned
        // to the renderer afterwards do not reach this copy.
        sharedMaterialsRead_ = true;
    }
    return _SharedMaterials;
}

void Outline::Awake() {
    renderer_ = GetComponent<eng::Renderer>();
    meshFilter_ = GetComponent<eng::MeshFilter>();
}

void Outline::OnEnable() {
    if (OutlineEffect* effect = OutlineEffect::Instance()) effect->AddOutline(*this);
}

void Outline::OnDisable() {
    if (OutlineEffect* effect = OutlineEffect::Instance()) effect->RemoveOutline(*this);
}

void Outline::OnDestroy() {
    // The textured mask materials made for this outline's textures go with it.
    if (OutlineEffect* effect = OutlineEffect::Instance()) effect->ReleaseMaterialsOf(*this);
}

void Outline::Reflect(eng::TypeBuilder<Outline>& t) {
    t.Field("color", &Outline::color).Field("eraseRenderer", &Outline::eraseRenderer);
}

} // namespace Orvo
