/*
 * Runs the blade each frame in a fixed order: read the button, grow or shrink the blade, cast the
 * ray, then set the hum. OnTrigger feeds in BladeEnabled, and bladeOn joins it with the button's
 * toggle, so either one keeps the blade out. The order counts, because checkCollision overrides
 * the scale just computed and leaves Colliding for updateHum to read.
 */
#include "props/LaserSword.h"

#include "grab/Grabbable.h"
#include "grab/Grabber.h"
#include "input/InputBridge.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Mathf.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Scene.h"

namespace Orvo {

void LaserSword::Start() {
    if (eng::ParticleSystem* sparks = CollisionParticle.Get()) sparks->Stop();
}

void LaserSword::OnTrigger(float triggerValue) {
    BladeEnabled = triggerValue > TriggerOn;
    GrabbableEvents::OnTrigger(triggerValue);
}

void LaserSword::Update() {
    const InputBridge* bridge = input.Get();
    if (grab && grab->BeingHeld() && bridge && bridge->BButtonDown) SaberSwitchOn = !SaberSwitchOn;

    eng::Transform* blade = BladeTransform.Get();
    if (blade) {
        // X and Z aim at 1 in both states, so only the length differs. At 0.02 s a frame and speed
        // 10 the fraction is 0.2: from 0 the length goes to 0.2, then 0.36. The clamp makes a long
        // frame land on the target, not beyond it.
        const eng::Vec3 target = bladeOn() ? eng::Vec3::One() : eng::Vec3{1.0f, 0.0f, 1.0f};
        const float fraction = eng::Mathf::Clamp01(GetClock().DeltaTime * LaserActivateSpeed);
        blade->SetLocalScale(eng::Vec3::Lerp(blade->GetLocalScale(), target, fraction));
        // Shrinking by a fraction below one never quite reaches zero, so a small limit ends it:
        // from 1 at 0.2 a frame, the 21st frame is the first below 0.01.
        blade->GetGameObject().SetActive(blade->GetLocalScale().y >= ShownBelowScale);
    }
    checkCollision();
    updateHum(blade && blade->GetGameObject().GetActiveSelf());
}

void LaserSword::checkCollision() {
    Colliding = false;
    const eng::Transform* origin = RaycastTransform.Get();
    if (!bladeOn() || !origin) {
        pauseSparks();
        return;
    }
    eng::RaycastHit hit;
    const bool touching = eng::PhysicsWorld::Of(GetScene()).Raycast(origin->GetPosition(), origin->GetUp(), hit, LaserLength, LaserCollision,
                                                                    eng::QueryTriggerInteraction::Ignore);
    if (!touching) {
        pauseSparks();
        return;
    }
    eng::ParticleSystem* sparks = CollisionParticle.Get();
    if (!sparks) return;
    if (eng::Transform* blade = BladeTransform.Get()) {
        const eng::Vec3 scale = blade->GetLocalScale();
        // A hit at 0.4 m on a 1 m blade gives a Y scale of 0.4. The next frame's growth starts
        // from this cut length and is cut again while the contact lasts.
        blade->SetLocalScale({scale.x, hit.Distance / LaserLength, scale.z});
    }
    if (eng::Transform* holder = sparks->GetTransform().GetParent()) {
        // Turns the holder so that its up axis follows the surface normal.
        holder->SetPositionAndRotation(hit.Point, eng::Quat::FromToRotation(eng::Vec3::Up(), hit.Normal));
    }
    if (!sparks->IsPlaying()) sparks->Play();
    if (InputBridge* bridge = input.Get(); bridge && thisGrabber && grab && grab->BeingHeld()) {
        bridge->VibrateController(0.2f, 0.1f, 0.1f, thisGrabber->HandSide);
    }
    Colliding = true;
}

void LaserSword::pauseSparks() {
    if (eng::ParticleSystem* sparks = CollisionParticle.Get(); sparks && sparks->IsPlaying()) sparks->Stop();
}

void LaserSword::updateHum(bool bladeShown) {
    eng::AudioSource* hum = CollisionAudio.Get();
    if (!hum) return;
    hum->Pitch = Colliding ? 2.0f : 1.0f;
    // Play and Stop are called only on a change, so the hum is not restarted each frame.
    if (bladeShown && !hum->IsPlaying()) {
        hum->Play();
    } else if (!bladeShown && hum->IsPlaying()) {
        hum->Stop();
    }
}

void LaserSword::Reflect(eng::TypeBuilder<LaserSword>& t) {
    using C = LaserSword;
    t.Base<GrabbableEvents>()
        .Field("BladeTransform", &C::BladeTransform)
        .Field("RaycastTransform", &C::RaycastTransform)
        .Field("LaserCollision", &C::LaserCollision)
        .Field("CollisionParticle", &C::CollisionParticle)
        .State("BladeEnabled", &C::BladeEnabled)
        .Field("SaberSwitchOn", &C::SaberSwitchOn)
        .Field("LaserLength", &C::LaserLength)
        .Field("LaserActivateSpeed", &C::LaserActivateSpeed)
        .Field("CollisionAudio", &C::CollisionAudio)
        .State("Colliding", &C::Colliding);
}

} // namespace Orvo
