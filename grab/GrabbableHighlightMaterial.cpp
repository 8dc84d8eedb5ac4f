/*
 * Swaps a renderer's whole material list in answer to grab events. Start finds the renderer and
 * remembers its normal materials, and each event then passes either the highlight list or the
 * remembered list to drawWith. Nothing is blended or added to the current list.
 */
#include "grab/GrabbableHighlightMaterial.h"

#include "platform/reflect/TypeBuilder.h"
#include "platform/render/RenderFields.h"
#include "platform/render/Renderer.h"

namespace Orvo {

void GrabbableHighlightMaterial::Start() {
    if (!Renderer) Renderer = GetComponentInChildren<eng::Renderer>();
    eng::Renderer* renderer = Renderer.Get();
    // A list that was filled in beforehand wins over what the renderer has now, and is what
    // unhighlighting will draw.
    if (!renderer || !StandardMaterials.empty()) return;
    StandardMaterials = renderer->SharedMaterials;
    // A renderer without materials draws with its default one; that is what unhighlighting restores.
    if (StandardMaterials.empty()) StandardMaterials.push_back(renderer->GetSharedMaterial());
}

// An empty list leaves the renderer untouched, so an object without HighlightMaterials looks the
// same when highlighted. With three standard materials and one highlight material, the renderer
// gets one while highlighted and three again afterwards.
void GrabbableHighlightMaterial::drawWith(const std::vector<std::shared_ptr<eng::Material>>& materials) {
    if (eng::Renderer* renderer = Renderer.Get(); renderer && !materials.empty()) renderer->SetSharedMaterials(materials);
}

void GrabbableHighlightMaterial::HighlightItem() { drawWith(HighlightMaterials); }
void GrabbableHighlightMaterial::UnhighlightItem() { drawWith(StandardMaterials); }

void GrabbableHighlightMaterial::OnGrab(Grabber*) { UnhighlightItem(); }

void GrabbableHighlightMaterial::OnBecomesClosestGrabbable(ControllerHand) {
    if (HighlightOnGrabbable) HighlightItem();
}

void GrabbableHighlightMaterial::OnNoLongerClosestGrabbable(ControllerHand) {
    if (HighlightOnGrabbable) UnhighlightItem();
}

void GrabbableHighlightMaterial::OnBecomesClosestRemoteGrabbable(ControllerHand) {
    if (HighlightOnRemoteGrabbable) HighlightItem();
}

void GrabbableHighlightMaterial::OnNoLongerClosestRemoteGrabbable(ControllerHand) {
    if (HighlightOnRemoteGrabbable) UnhighlightItem();
}

void GrabbableHighlightMaterial::Reflect(eng::TypeBuilder<GrabbableHighlightMaterial>& t) {
    using H = GrabbableHighlightMaterial;
    t.Base<GrabbableEvents>()
        .Field("HighlightOnGrabbable", &H::HighlightOnGrabbable)
        .Field("HighlightOnRemoteGrabbable", &H::HighlightOnRemoteGrabbable)
        .Field("StandardMaterials", &H::StandardMaterials)
        .Field("HighlightMaterials", &H::HighlightMaterials)
        .Field("Renderer", &H::Renderer);
}

} // namespace Orvo
