#pragma once
// The base of every grab event receiver. Placed on the same object as a Grabbable, a receiver hears
// the object's grab and release, the hands that come close to it and, while it is held, each holding
// hand's grip, trigger and face buttons every frame. The base does nothing except remember the
// grabber of the last OnGrab; receivers override what they need. The operations keep this order.

#include "input/ControllerHand.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
template <class T> class TypeBuilder;
}

namespace Orvo {

class Grabbable;
class Grabber;
class InputBridge;

class GrabbableEvents : public eng::Component {
public:
    void Awake() override;

    virtual void OnGrab(Grabber* grabber);  // after the physics set-up
    virtual void OnRelease();               // after the rigid body is restored
    // A hand's closest candidate changed; the hand-side overload comes first, then the grabber one.
    virtual void OnBecomesClosestGrabbable(ControllerHand touchingHand);
    virtual void OnBecomesClosestGrabbable(Grabber* touchingGrabber);
    virtual void OnNoLongerClosestGrabbable(ControllerHand touchingHand);
    virtual void OnNoLongerClosestGrabbable(Grabber* touchingGrabber);
    virtual void OnBecomesClosestRemoteGrabbable(ControllerHand touchingHand);
    virtual void OnBecomesClosestRemoteGrabbable(Grabber* theGrabber);
    virtual void OnNoLongerClosestRemoteGrabbable(ControllerHand touchingHand);
    virtual void OnNoLongerClosestRemoteGrabbable(Grabber* theGrabber);
    // Each frame while held, once per holding hand (in the order grip, trigger, trigger up, trigger
    // down, then the buttons).
    virtual void OnGrip(float gripValue);
    virtual void OnTrigger(float triggerValue);
    virtual void OnTriggerDown();
    virtual void OnTriggerUp();
    virtual void OnButton1();  // X on the left controller, A on the right, while held
    virtual void OnButton1Down();
    virtual void OnButton1Up();
    virtual void OnButton2();  // Y on the left controller, B on the right, while held
    virtual void OnButton2Down();
    virtual void OnButton2Up();
    // A snap zone took the object / let it go.
    virtual void OnSnapZoneEnter();
    virtual void OnSnapZoneExit();

    static void Reflect(eng::TypeBuilder<GrabbableEvents>& t);

protected:
    GrabbableEvents() = default;

    eng::Ref<Grabbable> grab;       // the Grabbable on the same object
    eng::Ref<Grabber> thisGrabber;  // the grabber of the last OnGrab
    eng::Ref<InputBridge> input;
};

} // namespace Orvo
