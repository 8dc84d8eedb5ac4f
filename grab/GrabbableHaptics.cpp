/*
 * Turns grab, closest-candidate and collision events into controller vibration. Each handler
 * checks its own switch and then goes through vibrate. OnGrab and OnRelease also keep
 * currentGrabber, which tells a later collision which hand to shake.
 */
#include "grab/GrabbableHaptics.h"

#include "grab/Grabbable.h"
#include "grab/Grabber.h"
#include "input/InputBridge.h"
#include "platform/reflect/TypeBuilder.h"

namespace Orvo {
namespace {

// A touch while held is felt as a short, light knock, whatever the pickup settings say.
constexpr float kCollisionFrequency = 0.1f;
constexpr float kCollisionAmplitude = 0.1f;
constexpr float kCollisionDuration = 0.1f;

} // namespace

// Does nothing without an InputBridge. The hand comes first here but last in VibrateController.
void GrabbableHaptics::vibrate(ControllerHand hand, float frequency, float amplitude, float duration) const {
    if (InputBridge* bridge = input.Get()) bridge->VibrateController(frequency, amplitude, duration, hand);
}

void GrabbableHaptics::OnGrab(Grabber* grabber) {
    // Stored even when HapticsOnGrab is off, because OnCollisionEnter depends on it; the base
    // OnGrab is not called, so thisGrabber is not updated here.
    currentGrabber = grabber;
    if (HapticsOnGrab && grabber) vibrate(grabber->HandSide, VibrateFrequency, VibrateAmplitude, VibrateDuration);
}

void GrabbableHaptics::OnRelease() { currentGrabber = nullptr; }

// Only the hand-side overload vibrates; the grabber overload follows for the same change and would
// cause a second pulse.
void GrabbableHaptics::OnBecomesClosestGrabbable(ControllerHand touchingHand) {
    if (HapticsOnValidPickup) vibrate(touchingHand, VibrateFrequency, VibrateAmplitude, VibrateDuration);
}

void GrabbableHaptics::OnBecomesClosestRemoteGrabbable(ControllerHand touchingHand) {
    if (HapticsOnValidRemotePickup) vibrate(touchingHand, VibrateFrequency, VibrateAmplitude, VibrateDuration);
}

void GrabbableHaptics::OnCollisionEnter(const eng::Collision&) {
    const Grabber* holder = currentGrabber.Get();
    // Collisions also arrive while the object lies free, so both a known hand and a current hold
    // are required.
    if (!HapticsOnCollision || !holder || !grab || !grab->BeingHeld()) return;
    vibrate(holder->HandSide, kCollisionFrequency, kCollisionAmplitude, kCollisionDuration);
}

void GrabbableHaptics::Reflect(eng::TypeBuilder<GrabbableHaptics>& t) {
    using H = GrabbableHaptics;
    t.Base<GrabbableEvents>()
        .Field("HapticsOnValidPickup", &H::HapticsOnValidPickup)
        .Field("HapticsOnValidRemotePickup", &H::HapticsOnValidRemotePickup)
        .Field("HapticsOnCollision", &H::HapticsOnCollision)
        .Field("HapticsOnGrab", &H::HapticsOnGrab)
        .Field("VibrateFrequency", &H::VibrateFrequency)
        .Field("VibrateAmplitude", &H::VibrateAmplitude)
        .Field("VibrateDuration", &H::VibrateDuration)
        .State("currentGrabber", &H::currentGrabber);
}

} // namespace Orvo
