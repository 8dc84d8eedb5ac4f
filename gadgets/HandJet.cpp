/*
 * Turns grab and trigger events into thrust, sound, particles and vibration. Start finds the
 * player's parts once through the "Player" tag and later uses test them, so with no player the
 * effects still run and nothing is moved. Gravity follows the hold, while the effects follow the
 * trigger.
 */
#include "gadgets/HandJet.h"

#include "grab/Grabber.h"
#include "input/InputBridge.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/CharacterController.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "player/OrvoPlayerController.h"

namespace Orvo {

void HandJet::Start() {
    // The capsule may sit on a child of the tagged object; the controller has to be on that object
    // itself.
    if (eng::GameObject* playerObject = GetScene().FindWithTag("Player")) {
        characterController = playerObject->GetComponentInChildren<eng::CharacterController>();
        player = playerObject->GetComponent<OrvoPlayerController>();
    }
    audioSource = GetComponent<eng::AudioSource>();
}

void HandJet::OnGrab(Grabber* grabber) {
    thisGrabber = grabber;
    ChangeGravity(false);
}

void HandJet::OnRelease() {
    stopJet();
    ChangeGravity(true);
}

void HandJet::OnTrigger(float triggerValue) {
    if (triggerValue > 0.25f) {
        doJet(triggerValue);
    } else {
        stopJet();
    }
    GrabbableEvents::OnTrigger(triggerValue);
}

void HandJet::OnTriggerUp() {
    stopJet();
    GrabbableEvents::OnTriggerUp();
}

void HandJet::ChangeGravity(bool gravityOn) {
    if (OrvoPlayerController* controller = player.Get()) controller->ToggleGravity(gravityOn);
}

void HandJet::doJet(float triggerValue) {
    if (eng::CharacterController* capsule = characterController.Get()) {
        // Move takes a distance, hence the frame time: at JetForce 10, half trigger and a 0.02 s
        // frame this is 10 x 0.02 x 0.5 = 0.1 m.
        capsule->Move(GetTransform().GetForward() * JetForce * GetClock().DeltaTime * triggerValue);
    }
    // Repeated on each thrusting call, so gravity switched on elsewhere during the hold goes off
    // again.
    ChangeGravity(false);
    if (eng::AudioSource* source = audioSource.Get(); source && !source->IsPlaying()) {
        source->Pitch = GetClock().TimeScale;
        source->Play();
    }
    if (eng::ParticleSystem* fx = JetFX.Get(); fx && !fx->IsPlaying()) fx->Play();
    InputBridge* bridge = input.Get();
    if (Grabber* holder = thisGrabber.Get(); bridge && holder) bridge->VibrateController(0.1f, 0.5f, 0.2f, holder->HandSide);
}

void HandJet::stopJet() {
    if (eng::AudioSource* source = audioSource.Get(); source && source->IsPlaying()) source->Stop();
    if (eng::ParticleSystem* fx = JetFX.Get(); fx && fx->IsPlaying()) fx->Stop();
}

void HandJet::Reflect(eng::TypeBuilder<HandJet>& t) {
    t.Base<GrabbableEvents>().Field("JetForce", &HandJet::JetForce).Field("JetFX", &HandJet::JetFX);
}

} // namespace Orvo
