/*
 * Shows a ring of text for the parent object's grabbable, turned to the player's camera and
 * coloured by whether, and by which hand, it can be taken. Start gathers the grabbable, the label
 * and both hands. Update then decides visibility each frame and fades the label's alpha, leaving
 * facing, size and colour to showInRange while the ring is in range.
 */
#include "grab/RingHelper.h"

#include "grab/Grabbable.h"
#include "grab/Grabber.h"
#include "platform/core/Log.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace Orvo {

void RingHelper::Start() {
    if (const eng::Camera* camera = eng::Camera::Main(GetScene())) mainCam = &camera->GetTransform();
    if (const eng::GameObject* parent = GetGameObject().GetParentObject()) grabbable = parent->GetComponent<Grabbable>();
    canvas = GetComponent<eng::Canvas>();
    scaler = GetComponent<eng::CanvasScaler>();
    text = GetComponent<eng::Text>();
    if (!text) {
        eng::Log::Warning("No Text Component Found on RingHelper");
        // Leaves started false, so Update returns at once from then on.
        return;
    }
    initialOpacity = text->Color.a;
    currentOpacity = initialOpacity;
    // The rig's hands: the last grabber found for each side.
    if (const eng::GameObject* player = GetScene().FindWithTag("Player")) {
        for (Grabber* grabber : player->GetComponentsInChildren<Grabber>()) {
            if (grabber->HandSide == ControllerHand::Left) leftGrabber = grabber;
            if (grabber->HandSide == ControllerHand::Right) rightGrabber = grabber;
        }
    }
    started = true;
}

bool RingHelper::handsAreFull() const {
    const Grabber* left = leftGrabber.Get();
    const Grabber* right = rightGrabber.Get();
    // With either hand unknown the hands count as not full, so the ring may still show.
    if (!left || !right) return false;
    if (left->HoldingItem() && right->HoldingItem()) return true;
    // Neither hand could take a grip object now: both grips have been closed too long to grab.
    const Grabbable* g = grabbable.Get();
    return g && g->GrabButton == GrabButton::Grip && !left->FreshGrip && !right->FreshGrip;
}

void RingHelper::Update() {
    eng::Text* label = text.Get();
    if (!started || !label) return;
    handsFull = handsAreFull();

    eng::Canvas* ringCanvas = canvas.Get();
    auto show = [ringCanvas](bool shown) {
        if (ringCanvas) ringCanvas->SetEnabled(shown);
    };
    Grabbable* g = grabbable.Get();
    // Hides at once without fading and leaves currentOpacity as it is, so the ring resumes from
    // that opacity when the object is let go.
    if (!g || g->BeingHeld() || !g->IsActiveAndEnabled()) {
        show(false);
        return;
    }

    if (!mainCam) {
        if (const eng::Camera* camera = eng::Camera::Main(GetScene())) mainCam = &camera->GetTransform();
    }
    const eng::Transform* camera = mainCam.Get();
    // No camera counts as out of range, which also keeps showInRange from being called without
    // one.
    const bool inRange = camera && eng::Vec3::Distance(GetTransform().GetPosition(), camera->GetPosition()) <= g->RemoteGrabDistance;
    const float step = GetClock().DeltaTime * RingFadeSpeed;
    if (!handsFull && inRange) {
        show(true);
        showInRange(*g);
        // Fades up to the label's authored alpha, not to 1. With RingFadeSpeed 5 and a 0.02 s
        // frame the step is 0.1, so an authored alpha of 0.8 takes about eight frames from zero.
        currentOpacity = std::min(currentOpacity + step, initialOpacity);
    } else {
        // While fading out, the text, facing and base colour stay as the last in-range frame left
        // them.
        currentOpacity -= step;
        if (currentOpacity <= 0.0f) {
            currentOpacity = 0.0f;
            show(false);
            return;
        }
        show(true);
    }
    // Must come after showInRange, which overwrites the whole colour, alpha included.
    label->Color.a = currentOpacity;
}

// Needs mainCam and text to be set; Update has tested both before it calls.
void RingHelper::showInRange(Grabbable& g) {
    eng::Transform& t = GetTransform();
    // A canvas is seen from behind its plane: its forward points away from the viewer.
    t.SetRotation(eng::Quat::LookRotation(t.GetPosition() - mainCam->GetPosition()));
    eng::Text& label = *text;
    label.SetText("o");
    closestGrabber = g.GetClosestGrabber();
    const Grabber* closest = closestGrabber.Get();
    const bool grabbableNow = closest && g.IsGrabbable();
    if (eng::CanvasScaler* s = scaler.Get()) s->DynamicPixelsPerUnit = grabbableNow ? ringSizeGrabbable : ringSizeInRange;
    // grabbableNow is true only with a closest grabber, so the else branch can read that grabber's
    // hand.
    if (!grabbableNow) label.Color = RingColor;
    else label.Color = closest->HandSide == ControllerHand::Left ? RingSecondarySelectedColor : RingSelectedColor;
}

void RingHelper::Reflect(eng::TypeBuilder<RingHelper>& t) {
    using R = RingHelper;
    t.Field("RingColor", &R::RingColor)
        .Field("RingSelectedColor", &R::RingSelectedColor)
        .Field("RingSecondarySelectedColor", &R::RingSecondarySelectedColor)
        .Field("ringSizeInRange", &R::ringSizeInRange)
        .Field("ringSizeGrabbable", &R::ringSizeGrabbable)
        .Field("HideIfHandsAreFull", &R::HideIfHandsAreFull)
        .Field("RingFadeSpeed", &R::RingFadeSpeed)
        .State("handsFull", &R::handsFull)
        .State("_initalOpacity", &R::initialOpacity)
        .State("_currentOpacity", &R::currentOpacity)
        .State("closestGrabber", &R::closestGrabber);
}

} // namespace Orvo
