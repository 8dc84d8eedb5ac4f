/*
 * Turns the slide's local z into charge events for the gun on the parent object. Update clamps the
 * slide at either stop, and slidingBack decides whether reaching a stop counts, so resting there
 * for many frames acts once. LockBack and UnlockBack do not move the slide; Update holds it back
 * while the lock lasts. Start must run first, since it fills the references, start position and
 * normal mass the rest relies on.
 */
#include "props/WeaponSlide.h"

#include "grab/Grabbable.h"
#include "platform/audio/AudioFields.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipInterval.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"
#include "props/PropSound.h"
#include "props/RaycastWeapon.h"

namespace Orvo {
namespace {

constexpr float kNotHeldMass = 0.0001f;

} // namespace

void WeaponSlide::Start() {
    initialLocalPos = GetTransform().GetLocalPosition();
    audioSource = GetComponent<eng::AudioSource>();
    // Only the direct parent is searched; without a gun there the slide still stops at both ends
    // but charges nothing.
    if (eng::GameObject* parent = GetGameObject().GetParentObject()) {
        parentWeapon = parent->GetComponent<RaycastWeapon>();
        parentGrabbable = parent->GetComponent<Grabbable>();
    }
    thisGrabbable = GetComponent<Grabbable>();
    rigid = GetComponent<eng::Rigidbody>();
    // Must be read before FixedUpdate overwrites Mass, as this is the value put back while the gun
    // is held.
    if (eng::Rigidbody* body = rigid.Get()) initialMass = body->Mass;
    if (RaycastWeapon* weapon = parentWeapon.Get()) {
        auto* own = GetComponent<eng::Collider>();
        auto* gun = weapon->GetComponent<eng::Collider>();
        if (own && gun) eng::PhysicsWorld::Of(GetScene()).IgnoreCollision(*own, *gun);
    }
}

bool WeaponSlide::slideOrGunHeld() const {
    return (thisGrabbable && thisGrabbable->BeingHeld()) || (parentGrabbable && parentGrabbable->BeingHeld());
}

void WeaponSlide::placeAt(float localZ) { GetTransform().SetLocalPosition({initialLocalPos.x, initialLocalPos.y, localZ}); }

// With the default stops, a pull to z = -0.035 is set back to -0.03 and charges once; further
// frames there do nothing until the slide reaches 0, which re-arms it. A pull that turns round at
// -0.02 changes nothing.
void WeaponSlide::Update() {
    const float z = GetTransform().GetLocalPosition().z;
    if (LockedBack) {
        placeAt(MinLocalZ);
        if (thisGrabbable && thisGrabbable->BeingHeld()) UnlockBack();
        // UnlockBack may have just cleared the flag, hence the second test; while still locked,
        // the stops below must not act.
        if (LockedBack) return;
    }
    if (z <= MinLocalZ) {
        placeAt(MinLocalZ);
        if (slidingBack) onBackStop();
    } else if (z >= MaxLocalZ) {
        placeAt(MaxLocalZ);
        if (!slidingBack) onForwardStop();
    }
}

// The hold check gates only the sound: a slide that gets here unheld still charges the gun.
void WeaponSlide::onBackStop() {
    if (eng::AudioSource* source = audioSource.Get(); source && slideOrGunHeld()) {
        eng::PlayClipInterval(*source, BackSoundStart, BackSoundEnd, 0.9f);
    }
    if (RaycastWeapon* weapon = parentWeapon.Get()) weapon->OnWeaponCharged(true);
    slidingBack = false;
}

void WeaponSlide::onForwardStop() {
    if (eng::AudioSource* source = audioSource.Get(); source && slideOrGunHeld()) {
        eng::PlayClipInterval(*source, BackSoundEnd, ForwardSoundEnd, 1.0f);
    }
    slidingBack = true;
}

void WeaponSlide::FixedUpdate() {
    eng::Rigidbody* body = rigid.Get();
    if (!ZeroMassWhenNotHeld || !body) return;
    // Only a hold on the gun restores the mass; holding the slide alone does not.
    body->Mass = parentGrabbable && parentGrabbable->BeingHeld() ? initialMass : kNotHeldMass;
}

// A repeated call returns before the sound, so it plays once per lock.
void WeaponSlide::LockBack() {
    if (LockedBack) return;
    if (slideOrGunHeld()) PlaySoundAt(LockedBackSound, GetTransform().GetPosition(), 1.0f, 0.8f);
    LockedBack = true;
}

void WeaponSlide::UnlockBack() {
    if (!LockedBack) return;
    if (slideOrGunHeld()) PlaySoundAt(SlideReleaseSound, GetTransform().GetPosition(), 1.0f, 0.9f);
    LockedBack = false;
    // The release is the charge: the slide, still at the back stop, must not charge again there.
    slidingBack = false;
    if (RaycastWeapon* weapon = parentWeapon.Get()) weapon->OnWeaponCharged(false);
}

void WeaponSlide::Reflect(eng::TypeBuilder<WeaponSlide>& t) {
    using C = WeaponSlide;
    t.Field("MinLocalZ", &C::MinLocalZ)
        .Field("MaxLocalZ", &C::MaxLocalZ)
        .Field("slidingBack", &C::slidingBack)
        .Field("LockedBack", &C::LockedBack)
        .Field("SlideReleaseSound", &C::SlideReleaseSound)
        .Field("LockedBackSound", &C::LockedBackSound)
        .Field("ZeroMassWhenNotHeld", &C::ZeroMassWhenNotHeld)
        .State("initialLocalPos", &C::initialLocalPos)
        .State("initialMass", &C::initialMass)
        .Method("LockBack", &C::LockBack)
        .Method("UnlockBack", &C::UnlockBack);
}

} // namespace Orvo
