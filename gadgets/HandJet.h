#pragma once
// A thruster held in the hand: while it is held the player floats (no gravity), and while its
// trigger is pulled past a quarter it pushes the player along its nozzle (its forward axis) at up
// to JetForce metres per second, with a sound, a flame and a buzz in the hand.

#include "grab/GrabbableEvents.h"

namespace eng {
class AudioSource;
class CharacterController;
class ParticleSystem;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class OrvoPlayerController;

class HandJet : public GrabbableEvents {
public:
    float JetForce = 10.0f;  // metres per second at full trigger
    eng::Ref<eng::ParticleSystem> JetFX;

    void Start() override;

    void OnGrab(Grabber* grabber) override;
    void OnRelease() override;
    void OnTrigger(float triggerValue) override;
    void OnTriggerUp() override;

    // Switches the player's gravity on or off.
    void ChangeGravity(bool gravityOn);

    static void Reflect(eng::TypeBuilder<HandJet>& t);

private:
    void doJet(float triggerValue);
    void stopJet();

    eng::Ref<eng::CharacterController> characterController;
    eng::Ref<OrvoPlayerController> player;
    eng::Ref<eng::AudioSource> audioSource;
};

} // namespace Orvo
