/*
 * Shows and hides an outline in answer to grab events. Start settles which Outline is driven and
 * prepares the main camera. After that the event handlers only enable or disable that component
 * through HighlightItem and UnhighlightItem, which do nothing when no outline was found or made.
 */
#include "grab/GrabbableHighlight.h"

#include "grab/Outline.h"
#include "grab/OutlineEffect.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"

namespace Orvo {

void GrabbableHighlight::Start() {
    outline = GetComponent<Outline>();
    // An outline already on the object is used with its own settings. With both switches off none
    // is added, since no event would turn it on.
    if ((HighlightOnGrabbable || HighlightOnRemoteGrabbable) && !outline) {
        eng::GameObject* holder = nullptr;
        // The object's own renderer is preferred; a child's is used only when the object has none.
        if (GetComponent<eng::Renderer>()) {
            holder = &GetGameObject();
        } else if (auto* renderer = GetComponentInChildren<eng::Renderer>()) {
            holder = &renderer->GetGameObject();
        }
        if (holder) {
            Outline& made = holder->AddComponent<Outline>();
            made.eraseRenderer = false;
            // A new outline starts disabled so that the object is not outlined before a hand comes
            // close.
            made.SetEnabled(false);
            outline = &made;
        }
    }
    eng::Camera* main = eng::Camera::Main(GetScene());
    // An effect already on the camera keeps its settings. Highlighted objects share the one
    // effect, so these values come from whichever object starts first.
    if (main && !main->GetComponent<OutlineEffect>()) {
        auto& effect = main->GetGameObject().AddComponent<OutlineEffect>();
        effect.lineThickness = 2.0f;
        effect.lineIntensity = 1.0f;
        effect.fillAmount = 0.0f;
        effect.lineColor0 = eng::Color::White();
        effect.cornerOutlines = true;
        effect.scaleWithScreenSize = false;
    }
}

void GrabbableHighlight::HighlightItem() {
    if (Outline* o = outline.Get()) o->SetEnabled(true);
}

void GrabbableHighlight::UnhighlightItem() {
    if (Outline* o = outline.Get()) o->SetEnabled(false);
}

// Grabbing hides the outline whichever switch is on, which also covers a HighlightItem call made
// from elsewhere.
void GrabbableHighlight::OnGrab(Grabber*) { UnhighlightItem(); }

void GrabbableHighlight::OnBecomesClosestGrabbable(ControllerHand) {
    if (HighlightOnGrabbable) HighlightItem();
}

void GrabbableHighlight::OnNoLongerClosestGrabbable(ControllerHand) {
    if (HighlightOnGrabbable) UnhighlightItem();
}

void GrabbableHighlight::OnBecomesClosestRemoteGrabbable(ControllerHand) {
    if (HighlightOnRemoteGrabbable) HighlightItem();
}

void GrabbableHighlight::OnNoLongerClosestRemoteGrabbable(ControllerHand) {
    if (HighlightOnRemoteGrabbable) UnhighlightItem();
}

void GrabbableHighlight::Reflect(eng::TypeBuilder<GrabbableHighlight>& t) {
    t.Base<GrabbableEvents>()
        .Field("HighlightOnGrabbable", &GrabbableHighlight::HighlightOnGrabbable)
        .Field("HighlightOnRemoteGrabbable", &GrabbableHighlight::HighlightOnRemoteGrabbable)
        .Method("HighlightItem", &GrabbableHighlight::HighlightItem)
        .Method("UnhighlightItem", &GrabbableHighlight::UnhighlightItem);
}

} // namespace Orvo
