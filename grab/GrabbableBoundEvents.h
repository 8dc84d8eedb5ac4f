#pragma once
// A grab event receiver that forwards each call to a scene-bound event list, so that a scene can wire
// reactions to grabbing, releasing, approaching and operating an object without code. The two
// overloads of each closest-candidate call share one list, which only the hand-side overload invokes,
// so the list fires once per change.

#include "grab/GrabEventLists.h"
#include "grab/GrabbableEvents.h"

namespace Orvo {

class GrabbableBoundEvents : public GrabbableEvents {
public:
    GrabberEvent onGrab;
    eng::EventList<> onRelease;
    eng::EventList<> onBecomesClosestGrabbable;
    eng::EventList<> onNoLongerClosestGrabbable;
    eng::EventList<> onBecomesClosestRemoteGrabbable;
    eng::EventList<> onNoLongerClosestRemoteGrabbable;
    FloatEvent onGrip;
    FloatEvent onTrigger;
    eng::EventList<> onTriggerDown;
    eng::EventList<> onTriggerUp;
    eng::EventList<> onButton1;
    eng::EventList<> onButton1Down;
    eng::EventList<> onButton1Up;
    eng::EventList<> onButton2;
    eng::EventList<> onButton2Down;
    eng::EventList<> onButton2Up;
    eng::EventList<> onSnapZoneEnter;
    eng::EventList<> onSnapZoneExit;

    void OnGrab(Grabber* grabber) override;
    void OnRelease() override;
    void OnBecomesClosestGrabbable(ControllerHand touchingHand) override;
    void OnBecomesClosestGrabbable(Grabber* touchingGrabber) override;
    void OnNoLongerClosestGrabbable(ControllerHand touchingHand) override;
    void OnNoLongerClosestGrabbable(Grabber* touchingGrabber) override;
    void OnBecomesClosestRemoteGrabbable(ControllerHand touchingHand) override;
    void OnBecomesClosestRemoteGrabbable(Grabber* theGrabber) override;
    void OnNoLongerClosestRemoteGrabbable(ControllerHand touchingHand) override;
    void OnNoLongerClosestRemoteGrabbable(Grabber* theGrabber) override;
    void OnGrip(float gripValue) override;
    void OnTrigger(float triggerValue) override;
    void OnTriggerDown() override;
    void OnTriggerUp() override;
    void OnButton1() override;
    void OnButton1Down() override;
    void OnButton1Up() override;
    void OnButton2() override;
    void OnButton2Down() override;
    void OnButton2Up() override;
    void OnSnapZoneEnter() override;
    void OnSnapZoneExit() override;

    static void Reflect(eng::TypeBuilder<GrabbableBoundEvents>& t);
};

} // namespace Orvo
