/*
 * Turns the virtual calls of a grab event receiver into invocations of event lists, so that the
 * reactions bound in a scene run inside the call that reports the event. The handlers keep no
 * state and filter nothing: how often a list fires depends only on how often its handler is
 * called. Reflect then registers the lists by name.
 */
#include "grab/GrabbableBoundEvents.h"

#include "grab/Grabber.h"
#include "platform/reflect/TypeBuilder.h"

namespace Orvo {

// The grabber goes to the reactions as received, with no null check here, so a reaction that uses
// it has to allow for whatever the caller passed.
void GrabbableBoundEvents::OnGrab(Grabber* grabber) { onGrab.Invoke(grabber); }
void GrabbableBoundEvents::OnRelease() { onRelease.Invoke(); }

// The grabber overloads follow the hand-side ones at the same moment; the lists already fired.
void GrabbableBoundEvents::OnBecomesClosestGrabbable(ControllerHand) { onBecomesClosestGrabbable.Invoke(); }
void GrabbableBoundEvents::OnBecomesClosestGrabbable(Grabber*) {}
// The hand is left unnamed because the list takes no arguments; a bound reaction learns that the
// change happened, but not for which hand.
void GrabbableBoundEvents::OnNoLongerClosestGrabbable(ControllerHand) { onNoLongerClosestGrabbable.Invoke(); }
void GrabbableBoundEvents::OnNoLongerClosestGrabbable(Grabber*) {}
void GrabbableBoundEvents::OnBecomesClosestRemoteGrabbable(ControllerHand) { onBecomesClosestRemoteGrabbable.Invoke(); }
void GrabbableBoundEvents::OnBecomesClosestRemoteGrabbable(Grabber*) {}
void GrabbableBoundEvents::OnNoLongerClosestRemoteGrabbable(ControllerHand) { onNoLongerClosestRemoteGrabbable.Invoke(); }
void GrabbableBoundEvents::OnNoLongerClosestRemoteGrabbable(Grabber*) {}

// The value is passed on without scaling or a threshold: a call with 0.4 invokes the reactions
// with 0.4.
void GrabbableBoundEvents::OnGrip(float gripValue) { onGrip.Invoke(gripValue); }
void GrabbableBoundEvents::OnTrigger(float triggerValue) { onTrigger.Invoke(triggerValue); }
void GrabbableBoundEvents::OnTriggerDown() { onTriggerDown.Invoke(); }
void GrabbableBoundEvents::OnTriggerUp() { onTriggerUp.Invoke(); }
void GrabbableBoundEvents::OnButton1() { onButton1.Invoke(); }
void GrabbableBoundEvents::OnButton1Down() { onButton1Down.Invoke(); }
void GrabbableBoundEvents::OnButton1Up() { onButton1Up.Invoke(); }
void GrabbableBoundEvents::OnButton2() { onButton2.Invoke(); }
void GrabbableBoundEvents::OnButton2Down() { onButton2Down.Invoke(); }
void GrabbableBoundEvents::OnButton2Up() { onButton2Up.Invoke(); }
void GrabbableBoundEvents::OnSnapZoneEnter() { onSnapZoneEnter.Invoke(); }
void GrabbableBoundEvents::OnSnapZoneExit() { onSnapZoneExit.Invoke(); }

// Each string is paired with its member by hand. Fifteen of the lists share the type
// eng::EventList<>, so the compiler would not notice two of their member pointers being swapped,
// and reactions would end up under the wrong event. A new list needs its own entry here besides
// its handler.
void GrabbableBoundEvents::Reflect(eng::TypeBuilder<GrabbableBoundEvents>& t) {
    using B = GrabbableBoundEvents;
    t.Base<GrabbableEvents>()
        .Field("onGrab", &B::onGrab)
        .Field("onRelease", &B::onRelease)
        .Field("onBecomesClosestGrabbable", &B::onBecomesClosestGrabbable)
        .Field("onNoLongerClosestGrabbable", &B::onNoLongerClosestGrabbable)
        .Field("onBecomesClosestRemoteGrabbable", &B::onBecomesClosestRemoteGrabbable)
        .Field("onNoLongerClosestRemoteGrabbable", &B::onNoLongerClosestRemoteGrabbable)
        .Field("onGrip", &B::onGrip)
        .Field("onTrigger", &B::onTrigger)
        .Field("onTriggerDown", &B::onTriggerDown)
        .Field("onTriggerUp", &B::onTriggerUp)
        .Field("onButton1", &B::onButton1)
        .Field("onButton1Down", &B::onButton1Down)
        .Field("onButton1Up", &B::onButton1Up)
        .Field("onButton2", &B::onButton2)
        .Field("onButton2Down", &B::onButton2Down)
        .Field("onButton2Up", &B::onButton2Up)
        .Field("onSnapZoneEnter", &B::onSnapZoneEnter)
        .Field("onSnapZoneExit", &B::onSnapZoneExit);
}

} // namespace Orvo
