#pragma once
// A grab event receiver that vibrates the controller: when the object becomes a hand's closest
// candidate (near or remote), when it is grabbed, and when it touches something while held.

#include "grab/GrabbableEvents.h"

namespace Orvo {

class GrabbableHaptics : public GrabbableEvents {
public:
    bool HapticsOnValidPickup = true;
    bool HapticsOnValidRemotePickup = true;
    bool HapticsOnCollision = true;
    bool HapticsOnGrab = true;
    float VibrateFrequency = 0.3f;
    float VibrateAmplitude = 0.1f;
    float VibrateDuration = 0.1f;  // seconds

    // The grabber overloads stay as the base has them.
    using GrabbableEvents::OnBecomesClosestGrabbable;
    using GrabbableEvents::OnBecomesClosestRemoteGrabbable;

    void OnGrab(Grabber* grabber) override;
    void OnRelease() override;
    void OnBecomesClosestGrabbable(ControllerHand touchingHand) override;
    void OnBecomesClosestRemoteGrabbable(ControllerHand touchingHand) override;
    void OnCollisionEnter(const eng::Collision& collision) override;

    static void Reflect(eng::TypeBuilder<GrabbableHaptics>& t);

private:
    void vibrate(ControllerHand hand, float frequency, float amplitude, float duration) const;

    eng::Ref<Grabber> currentGrabber;  // the hand holding the object, or none
};

} // namespace Orvo
