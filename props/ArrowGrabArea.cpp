/*
 * Tells the parent object's Bow which hand is in the area by writing straight to its fields.
 * Entering records the hand, then either allows an empty one to take an arrow or passes on the
 * arrow it carries; leaving clears the record.
 */
#include "props/ArrowGrabArea.h"

#include "grab/Grabbable.h"
#include "grab/Grabber.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Transform.h"
#include "props/Arrow.h"
#include "props/Bow.h"

namespace Orvo {

void ArrowGrabArea::Start() {
    if (eng::Transform* parent = GetTransform().GetParent()) theBow = parent->GetComponent<Bow>();
}

Grabber* ArrowGrabArea::drawingHand(const eng::Collider& other) const {
    Bow* bow = theBow.Get();
    auto* grabber = other.GetComponent<Grabber>();
    if (!bow || !grabber) return nullptr;
    const auto* bowGrabbable = bow->GetComponent<Grabbable>();
    // The hand holding the bow must not count as the drawing hand, or it would replace the other
    // one in ClosestGrabber.
    if (bowGrabbable && grabber->HeldGrabbable.Get() == bowGrabbable) return nullptr;
    return grabber;
}

void ArrowGrabArea::OnTriggerEnter(eng::Collider& other) {
    Grabber* grabber = drawingHand(other);
    if (!grabber) return;
    Bow& bow = *theBow;
    bow.ClosestGrabber = grabber;
    Grabbable* held = grabber->HeldGrabbable.Get();
    if (!held) {
        bow.CanGrabArrow = true;
    } else if (auto* arrow = held->GetComponent<Arrow>(); arrow && !bow.GrabbedArrow) {
        bow.GrabArrow(arrow);
    }
}

void ArrowGrabArea::OnTriggerExit(eng::Collider& other) {
    Bow* bow = theBow.Get();
    // Only the recorded hand's exit clears the state, so another hand or object passing through
    // does not interrupt it.
    if (!bow || !bow->ClosestGrabber || bow->ClosestGrabber.Get() != other.GetComponent<Grabber>()) return;
    bow->CanGrabArrow = false;
    bow->ClosestGrabber = nullptr;
}

void ArrowGrabArea::Reflect(eng::TypeBuilder<ArrowGrabArea>& t) { t.State("theBow", &ArrowGrabArea::theBow); }

} // namespace Orvo
