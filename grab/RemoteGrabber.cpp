/*
 * Passes grabbables that enter or leave this trigger volume on to the tracker in ParentGrabber.
 * Both handlers resolve the collider through StandsFor and hand it over together with its
 * grabbable; without a tracker they do nothing.
 */
#include "grab/RemoteGrabber.h"

#include "grab/Grabbable.h"
#include "grab/GrabbableChild.h"
#include "grab/GrabbablesInTrigger.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/GameObject.h"

namespace Orvo {
namespace {

constexpr int kIgnoreRaycastLayer = 2;

// The grabbable that `collider` stands for: its own, or the parent named by its GrabbableChild.
Grabbable* StandsFor(const eng::Collider& collider) {
    // The collider's own Grabbable wins over a GrabbableChild on it; a collider with neither
    // yields null, which both handlers skip.
    if (auto* grabbable = collider.GetComponent<Grabbable>()) return grabbable;
    if (auto* child = collider.GetComponent<GrabbableChild>()) return child->ParentGrabbable.Get();
    return nullptr;
}

} // namespace

void RemoteGrabber::OnTriggerEnter(eng::Collider& other) {
    GrabbablesInTrigger* tracker = ParentGrabber.Get();
    if (!tracker || other.GetGameObject().GetLayer() == kIgnoreRaycastLayer) return;
    if (Grabbable* grabbable = StandsFor(other)) tracker->AddValidRemoteGrabbable(&other, grabbable);
}

void RemoteGrabber::OnTriggerExit(eng::Collider& other) {
    GrabbablesInTrigger* tracker = ParentGrabber.Get();
    // There is no layer test here, so an object moved to the ignored layer while inside the volume
    // is still taken out of the tracker.
    if (!tracker) return;
    if (Grabbable* grabbable = StandsFor(other)) tracker->RemoveValidRemoteGrabbable(&other, grabbable);
}

void RemoteGrabber::Reflect(eng::TypeBuilder<RemoteGrabber>& t) { t.Field("ParentGrabber", &RemoteGrabber::ParentGrabber); }

} // namespace Orvo
