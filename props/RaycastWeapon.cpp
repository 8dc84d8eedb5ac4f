/*
 * Runs a gun from the trigger pull to the spent casing. OnTrigger calls Shoot, which checks the
 * firing interval and canFire, sends out a ray or a projectile, applies recoil, readies the next
 * round and starts a routine for the flash, slide and casing. BulletInChamber,
 * EmptyBulletInChamber and slideForcedBack carry the chamber's state between shots, and
 * OnWeaponCharged resets them when the gun is charged. Rounds in a ManualClip gun are the active
 * Bullet components below it: countBullets counts them and removeBullet uses them up.
 */
#include "props/RaycastWeapon.h"

#include "grab/Grabbable.h"
#include "grab/Grabber.h"
#include "input/InputBridge.h"
#include "platform/audio/AudioFields.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/Instantiate.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"
#include "props/Bullet.h"
#include "props/BulletHole.h"
#include "props/Damageable.h"
#include "props/MagazineSlide.h"
#include "props/Projectile.h"
#include "props/PropSound.h"
#include "props/WeaponSlide.h"

#include <algorithm>

namespace Orvo {
namespace {

constexpr float kTriggerDegrees = 15.0f;  // the trigger blade's turn at a full pull
constexpr float kReadyTrigger = 0.5f;     // at or below: the trigger is let out
constexpr float kFireTrigger = 0.75f;     // at or above: the trigger fires
constexpr float kFlashSeconds = 0.05f;
constexpr float kProjectileLifetime = 20.0f;
constexpr float kCasingLifetime = 5.0f;
constexpr float kCasingSpeed = 3.0f;  // m/s along the casing's right axis

} // namespace

void RaycastWeapon::Start() {
    weaponRigid = GetComponent<eng::Rigidbody>();
    if (Grabbable* second = SecondHandGrabbable.Get()) secondHandRigid = second->GetComponent<eng::Rigidbody>();
    showFlash(false);
    // The slide component is optional, so each use of ws checks for null first.
    ws = GetComponentInChildren<WeaponSlide>();
    updateChamberedBullet();
}

void RaycastWeapon::OnRelease() {
    Grabbable* second = SecondHandGrabbable.Get();
    eng::Rigidbody* body = secondHandRigid.Get();
    // Gives the second grip's body back to physics if it was left kinematic, unless its own
    // GrabPhysics setting asks for that.
    if (second && second->GrabPhysics != GrabPhysics::Kinematic && body && body->IsKinematic) body->IsKinematic = false;
}

void RaycastWeapon::OnTrigger(float triggerValue) {
    const float value = std::clamp(triggerValue, 0.0f, 1.0f);
    // Half a pull, 0.5, turns the blade 7.5 degrees.
    if (eng::Transform* trigger = TriggerTransform.Get()) trigger->SetLocalEulerAngles({value * kTriggerDegrees, 0.0f, 0.0f});
    // The gap between the two thresholds keeps a wavering finger from firing twice. After a shot
    // at 0.8, a semi-automatic gun that sees 0.6 and then 0.8 stays quiet; the trigger must first
    // fall to 0.5.
    if (value <= kReadyTrigger) readyToShoot = true;
    if (value >= kFireTrigger && readyToShoot) {
        Shoot();
        // An automatic gun stays ready, so each further call with the trigger held tries again and
        // the interval in Shoot sets the pace. A semi-automatic pull is used up even if Shoot
        // refused it.
        readyToShoot = FiringMethod == FiringType::Automatic;
    }
    // chamberAfterShot can fill the chamber after removeBullet has refreshed the shown round, so
    // it is refreshed again here.
    updateChamberedBullet();
    GrabbableEvents::OnTrigger(triggerValue);
}

void RaycastWeapon::OnButton1Down() {
    if (WeaponSlide* slide = ws.Get()) slide->UnlockBack();
    GrabbableEvents::OnButton1Down();
}

void RaycastWeapon::OnButton2Down() {
    if (auto* well = GetComponentInChildren<MagazineSlide>()) well->EjectMagazine();
    GrabbableEvents::OnButton2Down();
}

// Projectile uses the same limit of 1 to decide when a marked round turns into a ray.
bool RaycastWeapon::slowMotion() const { return GetClock().TimeScale < 1.0f; }

const eng::Transform& RaycastWeapon::muzzlePoint() const {
    // The muzzle is required; a gun without one shoots from its own origin.
    const eng::Transform* muzzle = MuzzlePointTransform.Get();
    return muzzle ? *muzzle : GetTransform();
}

bool RaycastWeapon::canFire() {
    // A slide locked back blocks the shot even with a round in the chamber.
    if (WeaponSlide* slide = ws.Get(); slide && slide->LockedBack) return false;
    if (BulletInChamber) return true;
    if (MustChamberRounds) return false;
    // Without a chambered round the shot takes one from the ammunition; a counted gun needs one there.
    return ReloadMethod == ReloadType::InfiniteAmmo || GetBulletCount() > 0;
}

void RaycastWeapon::Shoot() {
    const float now = static_cast<float>(GetClock().Time);
    // Both rates are seconds between shots, not shots per second. At 0.25, after a shot at 1.0 s,
    // a try at 1.2 s is dropped and one at 1.25 s goes through.
    const float interval = slowMotion() ? SlowMoRateOfFire : FiringRate;
    if (now - lastShotTime < interval) return;
    if (!canFire()) {
        // Holding the trigger of an empty automatic gun clicks once per interval instead of on
        // every call.
        if (now - lastDryFireTime >= interval) dryFire();
        return;
    }
    if (!BulletInChamber) removeBullet();  // the round fired comes straight from the ammunition

    PlaySoundAt(GunShotSound, GetTransform().GetPosition(), 1.0f, 1.0f);
    if (Grabber* grabber = thisGrabber.Get(); grabber && input) input->VibrateController(0.1f, 0.2f, 0.1f, grabber->HandSide);

    const eng::Transform& muzzle = muzzlePoint();
    if (AlwaysFireProjectile || (FireProjectileInSlowMo && slowMotion())) {
        fireProjectile(muzzle);
    } else {
        fireRay(muzzle);
    }
    ApplyRecoil();
    // This must come before the routine starts, since the routine reads slideForcedBack to decide
    // whether the slide returns. Listeners of onShootEvent also see the ammunition as it stands
    // after the shot.
    chamberAfterShot();

    onShootEvent.Invoke();
    lastShotTime = now;
    // Two routines must not move the slide at once. The flash is hidden here because the stopped
    // routine can no longer do it.
    if (shotRoutine) {
        showFlash(false);
        StopRoutine(shotRoutine);
    }
    // A gun that does not chamber itself only flashes; its casing stays in the chamber until
    // OnWeaponCharged.
    shotRoutine = StartRoutine(AutoChamberRounds ? animateSlideAndEject() : doMuzzleFlash());
}

void RaycastWeapon::dryFire() {
    PlaySoundAt(EmptySound, GetTransform().GetPosition(), 1.0f, 0.5f);
    lastDryFireTime = static_cast<float>(GetClock().Time);
}

void RaycastWeapon::fireProjectile(const eng::Transform& muzzle) {
    eng::GameObject* original = ProjectileTemplate.Get();
    if (!original) return;
    eng::GameObject* made = eng::Instantiate(*original, GetScene(), muzzle.GetPosition(), muzzle.GetRotation());
    if (!made) return;
    if (auto* body = made->GetComponent<eng::Rigidbody>()) {
        // The mass of the round does not matter: ShotForce is the speed added, in m/s.
        body->AddForce(muzzle.GetForward() * ShotForce, eng::ForceMode::VelocityChange);
    }
    // A round fired as an object only because time is slow becomes a ray once time is normal. With
    // AlwaysFireProjectile it stays a physical object throughout.
    if (auto* projectile = made->GetComponent<Projectile>(); projectile && !AlwaysFireProjectile) {
        projectile->MarkAsRaycastBullet();
    }
    // Bounds the life of a round that never hits anything, or that sticks where it lands.
    GetScene().Destroy(made, kProjectileLifetime);
}

void RaycastWeapon::fireRay(const eng::Transform& muzzle) {
    eng::RaycastHit hit;
    // A miss has no effect on the scene and raises no hit event.
    if (eng::PhysicsWorld::Of(GetScene()).Raycast(muzzle.GetPosition(), muzzle.GetForward(), hit, MaxRange, ValidLayers,
                                                 eng::QueryTriggerInteraction::Ignore)) {
        OnRaycastHit(hit);
    }
}

void RaycastWeapon::OnRaycastHit(const eng::RaycastHit& hit) {
    eng::Collider* col = hit.Collider.Get();
    // The effect's forward axis is turned to the surface normal, so it faces out of the surface.
    ApplyParticleFX(hit.Point, eng::Quat::FromToRotation(eng::Vec3::Forward(), hit.Normal), col);
    if (col) {
        if (eng::Rigidbody* body = col->GetAttachedRigidbody()) {
            // Unlike recoil and launch speed, this push depends on mass and lasts one physics
            // step: 1000 over a step of 0.02 s adds 20 m/s to a body of 1 kg, but 2 m/s to one of
            // 10 kg.
            body->AddForceAtPosition(muzzlePoint().GetForward() * BulletImpactForce, hit.Point, eng::ForceMode::Force);
        }
        // Only a Damageable on the collider's own object is hurt; one on a parent is not looked
        // for.
        if (auto* target = col->GetComponent<Damageable>()) {
            target->DealDamage(Damage);
            onDealtDamageEvent.Invoke(Damage);
        }
    }
    onRaycastHitEvent.Invoke(hit);
}

void RaycastWeapon::ApplyParticleFX(eng::Vec3 position, eng::Quat rotation, eng::Collider* attachTo) {
    eng::GameObject* fx = HitFXTemplate.Get();
    if (!fx) return;
    if (eng::GameObject* made = eng::Instantiate(*fx, GetScene(), position, rotation)) {
        if (auto* hole = made->GetComponent<BulletHole>()) hole->TryAttachTo(attachTo);
    }
}

void RaycastWeapon::ApplyRecoil() {
    eng::Rigidbody* body = weaponRigid.Get();
    if (!body || RecoilForce == eng::Vec3::Zero()) return;
    // A second hand on the gun cancels recoil altogether.
    if (Grabbable* second = SecondHandGrabbable.Get(); second && second->BeingHeld()) return;
    if (Grabbable* g = grab.Get()) g->RequestSpringTime(RecoilDuration);
    // RecoilForce is given in the gun's own axes. Pushing at the muzzle and not at the centre of
    // mass lets the kick turn the gun as well as move it.
    body->AddForceAtPosition(GetTransform().TransformDirection(RecoilForce), muzzlePoint().GetPosition(),
                             eng::ForceMode::VelocityChange);
}

// Takes the chamber on to its state for the next shot. A self-loading gun with a round chambered
// and 3 in the clip fires the chambered one and moves one up, leaving 2. If the chamber was empty,
// Shoot has already taken the fired round from the clip, so 3 becomes 1 with one chambered.
void RaycastWeapon::chamberAfterShot() {
    BulletInChamber = false;
    if (!AutoChamberRounds) {
        EmptyBulletInChamber = true;
        // Without self-loading, each shot is treated as the last one, so ForceSlideBackOnLastShot
        // holds the slide back every time.
        lockBackAfterShot();
    } else if (GetBulletCount() > 0) {
        removeBullet();
        BulletInChamber = true;
    } else {
        lockBackAfterShot();
    }
}

void RaycastWeapon::lockBackAfterShot() {
    // Set even without a WeaponSlide, because the slide animation reads it too.
    slideForcedBack = ForceSlideBackOnLastShot;
    if (WeaponSlide* slide = ws.Get(); slide && slideForcedBack) slide->LockBack();
}

void RaycastWeapon::removeBullet() {
    // Infinite ammunition has no rounds to use up.
    if (ReloadMethod != ReloadType::ManualClip) return;
    for (Bullet* round : GetGameObject().GetComponentsInChildren<Bullet>()) {
        // The same test as in countBullets, so removing a round lowers the count by exactly one.
        if (!round->IsActiveAndEnabled()) continue;
        // Out of the count at once; the object goes at the end of the frame.
        round->GetGameObject().SetActive(false);
        GetScene().Destroy(&round->GetGameObject());
        break;
    }
    updateChamberedBullet();
}

std::int32_t RaycastWeapon::GetBulletCount() { return countBullets(); }

std::int32_t RaycastWeapon::countBullets() const {
    if (ReloadMethod == ReloadType::InfiniteAmmo) return InfiniteAmmoCount;
    const auto rounds = GetGameObject().GetComponentsInChildren<Bullet>();
    return static_cast<std::int32_t>(
        std::count_if(rounds.begin(), rounds.end(), [](const Bullet* round) { return round->IsActiveAndEnabled(); }));
}

// New ammunition does not fill the chamber. With MustChamberRounds, an empty chamber still needs
// OnWeaponCharged before the gun can fire.
void RaycastWeapon::OnAttachedAmmo() {
    updateChamberedBullet();
    onAttachedAmmoEvent.Invoke();
}

void RaycastWeapon::OnDetachedAmmo() {
    updateChamberedBullet();
    onDetachedAmmoEvent.Invoke();
}

void RaycastWeapon::OnWeaponCharged(bool allowCasingEject) {
    // Charging over a live round throws it away: with one chambered and 4 in the clip, the gun
    // ends with one chambered and 3 in the clip.
    if (allowCasingEject && BulletInChamber) {
        ejectCasing();
    } else if (allowCasingEject && EmptyBulletInChamber) {
        ejectCasing();
        EmptyBulletInChamber = false;
    }
    if (GetBulletCount() > 0) {
        removeBullet();
        BulletInChamber = true;
    } else {
        BulletInChamber = false;
    }
    // Lets the slide come forward again in the next shot's animation.
    slideForcedBack = false;
    onWeaponChargedEvent.Invoke();
}

void RaycastWeapon::ejectCasing() {
    eng::GameObject* original = BulletCasingTemplate.Get();
    eng::Transform* point = EjectPointTransform.Get();
    if (!original || !point) return;
    eng::GameObject* casing = eng::Instantiate(*original, GetScene(), point->GetPosition(), point->GetRotation());
    if (!casing) return;
    if (auto* body = casing->GetComponent<eng::Rigidbody>()) {
        body->AddForce(casing->GetTransform().GetRight() * kCasingSpeed, eng::ForceMode::VelocityChange);
    }
    GetScene().Destroy(casing, kCasingLifetime);
}

void RaycastWeapon::updateChamberedBullet() {
    // The same model stands for a live round and for a spent casing still in the chamber.
    if (eng::Transform* round = ChamberedBullet.Get()) round->GetGameObject().SetActive(BulletInChamber || EmptyBulletInChamber);
}

void RaycastWeapon::showFlash(bool shown) {
    if (eng::GameObject* flash = MuzzleFlashObject.Get()) flash->SetActive(shown);
}

void RaycastWeapon::randomizeFlash() {
    eng::GameObject* flash = MuzzleFlashObject.Get();
    if (!flash) return;
    std::uniform_real_distribution<float> size(0.75f, 1.5f);
    std::uniform_real_distribution<float> spin(0.0f, 90.0f);
    // A new size and a new turn about the z axis keep flashes from looking alike.
    flash->GetTransform().SetLocalScale(eng::Vec3::One() * size(random_));
    flash->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, spin(random_)});
}

// Shows the flash for two waits of 0.05 s, about 0.1 s in all, changing its look halfway.
eng::Routine RaycastWeapon::doMuzzleFlash() {
    showFlash(true);
    co_await eng::WaitForSeconds(kFlashSeconds);
    randomizeFlash();
    co_await eng::WaitForSeconds(kFlashSeconds);
    showFlash(false);
}

void RaycastWeapon::placeSlide(eng::Transform& slide, eng::Vec3 localPosition) {
    slide.SetLocalPosition(localPosition);
    // A slide on a body of its own (the hand's slide) is carried, not thrown: speed the body picked
    // up between these steps would carry it on into a stop when the animation lets go of it.
    if (auto* body = slide.GetComponent<eng::Rigidbody>(); body && !body->IsKinematic) body->SetVelocity(eng::Vec3::Zero());
}

eng::Routine RaycastWeapon::animateSlideAndEject() {
    showFlash(true);
    const eng::Vec3 back{0.0f, 0.0f, SlideDistance};
    if (SlideTransform) {
        // Back in at most two frames; the flash shows for the first.
        for (int frames = 1;; ++frames) {
            // The slide may be destroyed while the routine waits, so it is looked up afresh after
            // each wait.
            eng::Transform* slide = SlideTransform.Get();
            if (!slide) break;
            placeSlide(*slide, eng::Vec3::MoveTowards(slide->GetLocalPosition(), back, GetClock().DeltaTime * slideSpeed));
            bool arrived = eng::Vec3::Distance(slide->GetLocalPosition(), back) < minSlideDistance;
            // The second frame is the last, however far the slide got. With 0.03 to go and steps
            // of 0.01 it stands at 0.02 by then, and the placement after the loop covers the rest.
            if (frames > 1) {
                arrived = true;
                showFlash(false);
            } else {
                randomizeFlash();
            }
            co_await eng::EndOfFrame();
            if (arrived) break;
        }
        if (eng::Transform* slide = SlideTransform.Get()) placeSlide(*slide, back);
        co_await eng::EndOfFrame();
    } else {
        // Without a slide to move, the flash still gets its two frames, with the change of look
        // between them.
        co_await eng::EndOfFrame();
        randomizeFlash();
        co_await eng::EndOfFrame();
        showFlash(false);
    }
    // A slide that arrives in the first frame, or disappears, leaves the loop with the flash still
    // showing.
    showFlash(false);
    ejectCasing();
    co_await eng::EndOfFrame();
    // A slide held back after the last shot stays there until the gun is charged.
    if (slideForcedBack || !SlideTransform) co_return;
    // Forward again in at most three frames, and at rest whatever the time scale (in slow motion the
    // frames move it less than the way back).
    for (int frames = 1;; ++frames) {
        eng::Transform* slide = SlideTransform.Get();
        if (!slide) co_return;
        placeSlide(*slide, eng::Vec3::MoveTowards(slide->GetLocalPosition(), eng::Vec3::Zero(), GetClock().DeltaTime * slideSpeed));
        // Either the slide is close enough to rest or this is the third frame; the last placement
        // then sets it exactly to zero.
        const bool returned = frames > 2 || slide->GetLocalPosition().Magnitude() < minSlideDistance;
        co_await eng::EndOfFrame();
        if (returned) break;
    }
    if (eng::Transform* slide = SlideTransform.Get()) placeSlide(*slide, eng::Vec3::Zero());
}

// BulletCount goes through countBullets because the property receives a const gun, on which the
// non-const GetBulletCount cannot be called.
void RaycastWeapon::Reflect(eng::TypeBuilder<RaycastWeapon>& t) {
    using C = RaycastWeapon;
    t.Base<GrabbableEvents>()
        .Field("MaxRange", &C::MaxRange)
        .Field("Damage", &C::Damage)
        .Field("FiringMethod", &C::FiringMethod)
        .Field("ReloadMethod", &C::ReloadMethod)
        .Field("FiringRate", &C::FiringRate)
        .Field("lastShotTime", &C::lastShotTime)
        .Field("BulletImpactForce", &C::BulletImpactForce)
        .Field("MaxInternalAmmo", &C::MaxInternalAmmo)
        .Field("AutoChamberRounds", &C::AutoChamberRounds)
        .Field("MustChamberRounds", &C::MustChamberRounds)
        .Field("AlwaysFireProjectile", &C::AlwaysFireProjectile)
        .Field("FireProjectileInSlowMo", &C::FireProjectileInSlowMo)
        .Field("SlowMoRateOfFire", &C::SlowMoRateOfFire)
        .Field("ShotForce", &C::ShotForce)
        .Field("RecoilForce", &C::RecoilForce)
        .Field("RecoilDuration", &C::RecoilDuration)
        .Field("ValidLayers", &C::ValidLayers)
        .Field("TriggerTransform", &C::TriggerTransform)
        .Field("SlideTransform", &C::SlideTransform)
        .Field("MuzzlePointTransform", &C::MuzzlePointTransform)
        .Field("EjectPointTransform", &C::EjectPointTransform)
        .Field("ChamberedBullet", &C::ChamberedBullet)
        .Field("MuzzleFlashObject", &C::MuzzleFlashObject)
        .Field("BulletCasingTemplate", &C::BulletCasingTemplate)
        .Field("ProjectileTemplate", &C::ProjectileTemplate)
        .Field("HitFXTemplate", &C::HitFXTemplate)
        .Field("GunShotSound", &C::GunShotSound)
        .Field("EmptySound", &C::EmptySound)
        .Field("SlideDistance", &C::SlideDistance)
        .Field("ForceSlideBackOnLastShot", &C::ForceSlideBackOnLastShot)
        .Field("slideSpeed", &C::slideSpeed)
        .Field("minSlideDistance", &C::minSlideDistance)
        .Field("SecondHandGrabbable", &C::SecondHandGrabbable)
        .Field("BulletInChamber", &C::BulletInChamber)
        .Field("EmptyBulletInChamber", &C::EmptyBulletInChamber)
        .Field("onShootEvent", &C::onShootEvent)
        .Field("onAttachedAmmoEvent", &C::onAttachedAmmoEvent)
        .Field("onDetachedAmmoEvent", &C::onDetachedAmmoEvent)
        .Field("onWeaponChargedEvent", &C::onWeaponChargedEvent)
        .Field("onDealtDamageEvent", &C::onDealtDamageEvent)
        .Field("onRaycastHitEvent", &C::onRaycastHitEvent)
        .Field("slideForcedBack", &C::slideForcedBack)
        .Field("readyToShoot", &C::readyToShoot)
        .State("weaponRigid", &C::weaponRigid)
        .State("secondHandRigid", &C::secondHandRigid)
        .State("ws", &C::ws)
        .Property("BulletCount", [](const C& c) { return c.countBullets(); })
        .Method("Shoot", &C::Shoot)
        .Method("OnAttachedAmmo", &C::OnAttachedAmmo)
        .Method("OnDetachedAmmo", &C::OnDetachedAmmo)
        .Method("OnWeaponCharged", &C::OnWeaponCharged);
}

} // namespace Orvo
