/*
 * Answers a grab by dropping the object first, then deciding whether to fire the event.
 */
#include "grab/GrabAction.h"

#include "grab/Grabbable.h"
#include "grab/Grabber.h"
#include "platform/reflect/TypeBuilder.h"

namespace Orvo {

void GrabAction::OnGrab(Grabber* grabber) {
    if (!g) g = GetComponent<Grabbable>();
    if (Grabbable* grabbable = g.Get()) grabbable->DropItem(grabber, false, false);
    if (!grabber || grabber->RemoteGrabbingItem() || grabber->HoldingItem()) return;
    const float now = static_cast<float>(GetClock().Time);
    // Ignored grabs leave lastGrabTime alone, so they do not lengthen the wait: after firing at
    // 1.0, a grab at 1.1 is ignored and one at 1.25 fires.
    if (now - lastGrabTime < minTimeBetweenGrabs) return;
    OnGrabEvent.Invoke(grabber);
    lastGrabTime = now;
}

void GrabAction::Reflect(eng::TypeBuilder<GrabAction>& t) {
    t.Base<GrabbableEvents>().Field("OnGrabEvent", &GrabAction::OnGrabEvent).State("lastGrabTime", &GrabAction::lastGrabTime);
}

} // namespace Orvo
