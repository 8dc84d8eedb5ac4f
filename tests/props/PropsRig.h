#pragma once
// The props' test scene: the grab rig's two hands on simulated controllers with gravity, real Bullet
// stepped in frames of one fixed step (1/50 s), a silent audio device that records what plays, the
// scene helper that plays one-shot sounds and the resource store with the project's templates. Guns,
// magazines, targets and the templates they instantiate (casings, projectiles, impact effects) are
// built in code, the templates in a holder scene of their own where they are never awoken.
//
// A gun points along +z: a 0.04 x 0.12 x 0.2 box body with its Grabbable (precise, following the
// hand kinematically unless asked otherwise) and RaycastWeapon, and the children "Muzzle" (0.12 m
// ahead, 0.05 m up), "EjectPoint", "MuzzleFlash"; on request a "Slide" (a WeaponSlide on a jointed
// body, resting at the gun's origin) and a "MagazineWell" below (a MagazineSlide with a "ClipArea"
// grab area).

#include "grab/GrabPhysics.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/null/NullAudioBackend.h"
#include "platform/reflect/ResourceStore.h"
#include "tests/grab/GrabRig.h"

#include <functional>
#include <memory>
#include <string>

namespace Orvo {
class Damageable;
class MagazineSlide;
class RaycastWeapon;
class WeaponSlide;
} // namespace Orvo

namespace testing_support {

struct GunBuild {
    bool slide = false;
    bool well = false;
    Orvo::GrabPhysics physics = Orvo::GrabPhysics::Kinematic;
};

class PropsRig : public GrabRig {
public:
    static constexpr float MuzzleAhead = 0.12f;
    static constexpr float MuzzleUp = 0.05f;

    PropsRig();

    // A gun at `position`, set up by `configure` before it wakes.
    Orvo::RaycastWeapon& AddGun(const std::string& name, eng::Vec3 position, GunBuild build = {},
                                const std::function<void(Orvo::RaycastWeapon&)>& configure = {});
    static Orvo::WeaponSlide& SlideOf(const Orvo::RaycastWeapon& gun);
    static Orvo::MagazineSlide& WellOf(const Orvo::RaycastWeapon& gun);
    static eng::Transform& MuzzleOf(const Orvo::RaycastWeapon& gun);
    // A magazine (a Grabbable named `name`) holding `rounds` cartridges.
    Orvo::Grabbable& AddMagazine(const std::string& name, eng::Vec3 position, int rounds);
    // `rounds` loose cartridges put straight under the gun.
    static void Load(Orvo::RaycastWeapon& gun, int rounds);
    // A static box with a Damageable of `health`.
    Orvo::Damageable& AddTarget(const std::string& name, eng::Vec3 position, eng::Vec3 size, float health = 100.0f);

    // An instance of assets/templates/<name>.json at a pose, awake and in the scene.
    eng::GameObject& Place(const std::string& templateName, eng::Vec3 position, eng::Quat rotation = {});
    // An object kept out of the live scene for code to instantiate.
    eng::GameObject& AddTemplate(const std::string& name);
    // A casing: a 0.01 x 0.01 x 0.025 box on a 0.01 kg body.
    eng::GameObject& CasingTemplate();
    // A 0.02 m sphere on a 0.01 kg body with a Projectile.
    eng::GameObject& ProjectileTemplate();
    // An impact effect: a BulletHole with its "Decal" child and an audio source.
    eng::GameObject& ImpactTemplate();

    // Puts the right hand on `item` and closes the grip.
    void HoldInRightHand(Orvo::Grabbable& item);
    void HoldInLeftHand(Orvo::Grabbable& item);
    void PullTrigger(float value) { SetTrigger(right, value); }
    // Presses (true) or lets go of the right controller's A / B button.
    void PressButton1(bool down);
    void PressButton2(bool down);

    static std::shared_ptr<const eng::AudioClip> Clip(const std::string& name, float seconds = 0.5f);
    // How many times a clip of that name has started playing so far.
    int Played(const std::string& clip) const;
    // How many objects of that name are in the scene.
    int Count(const std::string& name) const;

    eng::Scene templates{"templates", eng::Scene::Role::Holder};
    eng::NullAudioBackend* audio = nullptr;
    eng::ResourceStore* resources = nullptr;

private:
    void HoldIn(GrabHand& hand, Orvo::Grabbable& item);
};

} // namespace testing_support
