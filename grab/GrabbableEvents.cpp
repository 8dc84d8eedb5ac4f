/*
 * Gives grab receivers their shared ground: Awake looks up the references that handlers work with,
 * and the event calls default to empty bodies, so a subclass overrides just those it reacts to.
 */
#include "grab/GrabbableEvents.h"

#include "grab/Grabbable.h"
#include "grab/Grabber.h"
#include "input/InputBridge.h"
#include "platform/reflect/TypeBuilder.h"

namespace Orvo {

// A subclass with its own Awake has to call this one too, or grab and input stay unset.
void GrabbableEvents::Awake() {
    grab = GetComponent<Grabbable>();
    input = InputBridge::Instance();
}

// OnRelease leaves thisGrabber alone, so it still points to the last hand after a drop. An
// override that does not call this base version leaves it unchanged.
void GrabbableEvents::OnGrab(Grabber* grabber) { thisGrabber = grabber; }
void GrabbableEvents::OnRelease() {}
void GrabbableEvents::OnBecomesClosestGrabbable(ControllerHand) {}
void GrabbableEvents::OnBecomesClosestGrabbable(Grabber*) {}
void GrabbableEvents::OnNoLongerClosestGrabbable(ControllerHand) {}
void GrabbableEvents::OnNoLongerClosestGrabbable(Grabber*) {}
void GrabbableEvents::OnBecomesClosestRemoteGrabbable(ControllerHand) {}
void GrabbableEvents::OnBecomesClosestRemoteGrabbable(Grabber*) {}
void GrabbableEvents::OnNoLongerClosestRemoteGrabbable(ControllerHand) {}
void GrabbableEvents::OnNoLongerClosestRemoteGrabbable(Grabber*) {}
void GrabbableEvents::OnGrip(float) {}
void GrabbableEvents::OnTrigger(float) {}
void GrabbableEvents::OnTriggerDown() {}
void GrabbableEvents::OnTriggerUp() {}
void GrabbableEvents::OnButton1() {}
void GrabbableEvents::OnButton1Down() {}
void GrabbableEvents::OnButton1Up() {}
void GrabbableEvents::OnButton2() {}
void GrabbableEvents::OnButton2Down() {}
void GrabbableEvents::OnButton2Up() {}
void GrabbableEvents::OnSnapZoneEnter() {}
void GrabbableEvents::OnSnapZoneExit() {}

void GrabbableEvents::Reflect(eng::TypeBuilder<GrabbableEvents>& t) {
    using C = GrabbableEvents;
    t.State("grab", &C::grab).State("thisGrabber", &C::thisGrabber);
}

} // namespace Orvo
