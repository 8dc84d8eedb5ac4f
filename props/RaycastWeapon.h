#pragma once
// A hand-held gun: a grab event receiver beside the gun's Grabbable. Past three quarters of the
// trigger it fires (Semi: once per pull, the trigger let out to a half between shots; Automatic: at
// FiringRate while held, at SlowMoRateOfFire while time runs slow). A shot casts a ray from the muzzle
// (impact effect, a push into a hit body, damage to a hit Damageable) or, while time runs slow or
// always when asked, launches a projectile; then it kicks the gun back, shows the muzzle flash,
// cycles the slide model and ejects a casing, and chambers the next round.
//
// Ammunition: with ManualClip the rounds are the active Bullets below the gun (an attached magazine,
// or rounds put in one by one), and the chamber holds one more. A shot needs a round: the chambered
// one, or, when the gun does not insist on a chambered round, one taken from the ammunition; with
// none, and with the slide locked back, the trigger only clicks, at FiringRate while it is held.
// The slide (a WeaponSlide among the children) charges the gun when worked by hand; button 1 releases
// a locked slide and button 2 ejects the magazine.

#include "grab/GrabEventLists.h"
#include "grab/GrabbableEvents.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/reflect/EventList.h"
#include "platform/scene/Routine.h"
#include "props/FiringType.h"
#include "props/RaycastHitEvent.h"
#include "props/ReloadType.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <random>

namespace eng {
class Collider;
class GameObject;
class Rigidbody;
class Transform;
} // namespace eng

namespace Orvo {

class WeaponSlide;

class RaycastWeapon : public GrabbableEvents {
public:
    static constexpr std::int32_t InfiniteAmmoCount = 9999;  // what an InfiniteAmmo gun reports

    float MaxRange = 25.0f;  // metres
    float Damage = 25.0f;
    FiringType FiringMethod = FiringType::Semi;
    ReloadType ReloadMethod = ReloadType::InfiniteAmmo;
    float FiringRate = 0.2f;  // seconds between shots (game time)
    float lastShotTime = 0.0f;
    float BulletImpactForce = 1000.0f;  // force (N, over the step) pushed into a hit body
    float MaxInternalAmmo = 10.0f;      // what a bullet insert fills the gun up to
    bool AutoChamberRounds = true;  // a shot chambers the next round and cycles the slide model
    bool MustChamberRounds = false;  // a shot needs a round in the chamber
    bool AlwaysFireProjectile = false;
    bool FireProjectileInSlowMo = true;
    float SlowMoRateOfFire = 0.3f;  // seconds between shots while time runs slow
    float ShotForce = 10.0f;        // launch speed change of a projectile, m/s
    eng::Vec3 RecoilForce;          // velocity change in the gun's axes; zero: no recoil
    float RecoilDuration = 0.3f;    // seconds the hold stays springy after a shot
    eng::LayerMask ValidLayers = eng::PhysicsWorld::DefaultRaycastLayers;
    eng::Ref<eng::Transform> TriggerTransform;      // the trigger blade, turned with the trigger
    eng::Ref<eng::Transform> SlideTransform;        // the slide model; rests at local (0, 0, 0)
    eng::Ref<eng::Transform> MuzzlePointTransform;  // origin and direction of shots
    eng::Ref<eng::Transform> EjectPointTransform;   // where casings come out
    eng::Ref<eng::Transform> ChamberedBullet;       // the round shown in the chamber
    eng::Ref<eng::GameObject> MuzzleFlashObject;
    eng::Ref<eng::GameObject> BulletCasingTemplate;
    eng::Ref<eng::GameObject> ProjectileTemplate;  // a rigid body, usually with a Projectile
    eng::Ref<eng::GameObject> HitFXTemplate;       // usually with a BulletHole
    std::shared_ptr<const eng::AudioClip> GunShotSound;
    std::shared_ptr<const eng::AudioClip> EmptySound;
    float SlideDistance = -0.028f;  // local z the slide model travels back to on a shot
    bool ForceSlideBackOnLastShot = true;
    float slideSpeed = 1.0f;          // local units per second
    float minSlideDistance = 0.001f;  // the slide model counts as arrived this close
    eng::Ref<Grabbable> SecondHandGrabbable;  // the fore-grip
    bool BulletInChamber = false;
    bool EmptyBulletInChamber = false;  // a spent casing waits for the slide (manual chambering)
    eng::EventList<> onShootEvent;
    eng::EventList<> onAttachedAmmoEvent;
    eng::EventList<> onDetachedAmmoEvent;
    eng::EventList<> onWeaponChargedEvent;
    FloatEvent onDealtDamageEvent;
    RaycastHitEvent onRaycastHitEvent;
    bool slideForcedBack = false;  // the last shot locked the slide back
    bool readyToShoot = true;      // the trigger has been let out far enough

    void Start() override;

    void OnRelease() override;
    void OnTrigger(float triggerValue) override;
    void OnButton1Down() override;
    void OnButton2Down() override;

    virtual void Shoot();
    virtual void ApplyRecoil();
    virtual void OnRaycastHit(const eng::RaycastHit& hit);
    virtual void ApplyParticleFX(eng::Vec3 position, eng::Quat rotation, eng::Collider* attachTo);
    virtual void OnAttachedAmmo();
    virtual void OnDetachedAmmo();
    virtual std::int32_t GetBulletCount();
    virtual void OnWeaponCharged(bool allowCasingEject);

    static void Reflect(eng::TypeBuilder<RaycastWeapon>& t);

protected:
    virtual void ejectCasing();

private:
    bool slowMotion() const;
    const eng::Transform& muzzlePoint() const;
    // A shot may go: a round is there and the slide is not locked back.
    bool canFire();
    std::int32_t countBullets() const;
    void dryFire();
    void fireProjectile(const eng::Transform& muzzle);
    void fireRay(const eng::Transform& muzzle);
    void chamberAfterShot();
    void lockBackAfterShot();
    void removeBullet();
    void updateChamberedBullet();
    void showFlash(bool shown);
    void randomizeFlash();
    eng::Routine doMuzzleFlash();
    eng::Routine animateSlideAndEject();
    void placeSlide(eng::Transform& slide, eng::Vec3 localPosition);

    eng::Ref<eng::Rigidbody> weaponRigid;
    eng::Ref<eng::Rigidbody> secondHandRigid;
    eng::Ref<WeaponSlide> ws;
    eng::RoutineHandle shotRoutine;
    // Game time of the last dry click, so a dry automatic clicks at its rate rather than every frame.
    float lastDryFireTime = -std::numeric_limits<float>::infinity();
    std::minstd_rand random_;
};

} // namespace Orvo
