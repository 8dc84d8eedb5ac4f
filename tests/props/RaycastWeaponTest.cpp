// A gun held in the right hand: what its shots hit, when the trigger fires, the chamber's rules,
// dry clicks, recoil, and the flash, slide model and casing of a shot.

#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "props/Damageable.h"
#include "props/Projectile.h"
#include "props/RaycastWeapon.h"
#include "props/WeaponSlide.h"
#include "tests/props/PropsRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::GunBuild;
using testing_support::PropsRig;

namespace {

constexpr int kOtherLayer = 9;

// A gun in the right hand, aimed along +z, at least one firing interval into the game.
struct HeldGun {
    // The rig is a member declared before gun, so it is complete when this body runs, and a
    // configure lambda that captures the HeldGun may already use its rig. It must not use its gun,
    // which is still null until AddGun returns.
    explicit HeldGun(GunBuild build = {}, const std::function<void(Orvo::RaycastWeapon&)>& configure = {}) {
        gun = &rig.AddGun("Pistol", rig.right.controller->GetPosition(), build, configure);
        rig.HoldInRightHand(*gun->GetComponent<Orvo::Grabbable>());
        rig.StepSeconds(0.3f);
    }
    // Read from the muzzle afresh at each call. A target placed here has its centre at that
    // distance, so the face of a 0.2 m thick box is 0.1 m nearer.
    eng::Vec3 Ahead(float metres) const { return PropsRig::MuzzleOf(*gun).GetPosition() + eng::Vec3{0.0f, 0.0f, metres}; }
    // Pulls the trigger fully and lets it out again.
    void Fire() {
        // Pull and release get a frame each; if both were set before one step, the gun would see
        // just the released trigger.
        rig.PullTrigger(1.0f);
        rig.Step();
        rig.PullTrigger(0.0f);
        rig.Step();
    }

    PropsRig rig;
    Orvo::RaycastWeapon* gun = nullptr;
};

TEST(RaycastWeapon, AShotHitsTheNearestColliderOnTheValidLayersWithinRangeAndDamagesItOnce) {
    struct Case {
        const char* what;
        float blockerDistance;  // 0: none
        int blockerLayer;
        bool blockerIsTrigger;
        float targetDistance;
        bool targetHit;
    };
    // The two cases at the end of the range have their faces at 24.4 and 25.4 m, which holds the
    // gun's reach to within a metre.
    const Case cases[] = {
        {"a clear line", 0.0f, 0, false, 10.0f, true},
        {"just within range", 0.0f, 0, false, 24.5f, true},
        {"out of range", 0.0f, 0, false, 25.5f, false},
        {"a nearer wall", 5.0f, 0, false, 10.0f, false},
        {"a nearer wall on another layer", 5.0f, kOtherLayer, false, 10.0f, true},
        {"a nearer trigger volume", 5.0f, 0, true, 10.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeldGun held({}, [](Orvo::RaycastWeapon& gun) { gun.ValidLayers = eng::LayerMask::Of(0); });
        Orvo::Damageable& target = held.rig.AddTarget("Target", held.Ahead(c.targetDistance), {1, 1, 0.2f});
        Orvo::Damageable* blocker = nullptr;
        if (c.blockerDistance > 0.0f) {
            blocker = &held.rig.AddTarget("Blocker", held.Ahead(c.blockerDistance), {1, 1, 0.2f});
            blocker->GetGameObject().SetLayer(c.blockerLayer);
            blocker->GetComponent<eng::BoxCollider>()->IsTrigger = c.blockerIsTrigger;
        }
        std::vector<float> dealt;
        std::vector<eng::Collider*> hits;
        held.gun->onDealtDamageEvent.AddListener([&](float amount) { dealt.push_back(amount); });
        held.gun->onRaycastHitEvent.AddListener([&](eng::RaycastHit hit) { hits.push_back(hit.Collider.Get()); });
        // The blocker's layer and trigger flag were changed after it was made; this frame runs
        // with them in place before the ray is cast.
        held.rig.Step();

        held.Fire();
        EXPECT_EQ(target.Health, c.targetHit ? 75.0f : 100.0f);
        if (blocker) {
            EXPECT_EQ(blocker->Health, c.targetHit ? 100.0f : 75.0f);
        }
        // If the target was not hit, a blocker, where there is one, must have stopped the shot.
        // Out of range there is neither, so no event may come.
        const bool anyHit = c.targetHit || (blocker && !c.targetHit);
        EXPECT_EQ(dealt, anyHit ? std::vector<float>{25.0f} : std::vector<float>{});
        ASSERT_EQ(hits.size(), anyHit ? 1u : 0u);
        if (anyHit) {
            EXPECT_EQ(hits[0], c.targetHit ? target.GetComponent<eng::Collider>() : blocker->GetComponent<eng::Collider>());
        }
    }
}

TEST(RaycastWeapon, AHitOnAChildColliderPushesItsBodyButDamagesOnlyWhatCarriesTheCollider) {
    HeldGun held;
    eng::GameObject& crate = held.rig.scene->CreateObject("Crate");
    crate.GetTransform().SetPosition(held.Ahead(3.0f));
    auto& body = crate.AddComponent<eng::Rigidbody>();
    body.UseGravity = false;
    auto& crateHealth = crate.AddComponent<Orvo::Damageable>();
    eng::GameObject& panel = held.rig.scene->CreateObject("Panel", &crate.GetTransform());
    panel.AddComponent<eng::BoxCollider>().Size = {1, 1, 0.2f};
    held.rig.Step();

    // Fire steps twice, so a force still acting in the second frame would give the crate about 40
    // m/s instead of 20.
    held.Fire();
    EXPECT_EQ(crateHealth.Health, 100.0f);
    // 1000 N along the shot for one 0.02 s step into a 1 kg body.
    EXPECT_NEAR(body.GetVelocity().z, 1000.0f * 0.02f, 0.5f);
}

TEST(RaycastWeapon, SemiFiresOncePerPullAndAutomaticAtItsRateWhileHeld) {
    struct Case {
        const char* what;
        Orvo::FiringType firing;
        std::vector<float> trigger;  // one value per 0.15 s
        int shots;
    };
    // Together the semi cases pin two thresholds: 0.74 does not fire, 0.6 does not make the
    // trigger ready again, and 0.5 does. Their pulls come about 0.3 s apart, so it is the release
    // and not the firing interval that decides. Six automatic shots in 1.2 s are about one every
    // 0.2 s.
    const Case cases[] = {
        {"semi held down", Orvo::FiringType::Semi, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 1},
        {"semi let out to 0.6 only", Orvo::FiringType::Semi, {1, 0.6f, 1, 0.6f, 1, 0.6f}, 1},
        {"semi let out to a half", Orvo::FiringType::Semi, {1, 0.5f, 1, 0.5f, 1, 0.5f}, 3},
        {"semi between a half and three quarters", Orvo::FiringType::Semi, {0.7f, 0.7f, 0.74f, 0.7f}, 0},
        {"automatic held for 1.2 s", Orvo::FiringType::Automatic, {1, 1, 1, 1, 1, 1, 1, 1}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeldGun held({}, [&](Orvo::RaycastWeapon& gun) { gun.FiringMethod = c.firing; });
        int shots = 0;
        held.gun->onShootEvent.AddListener([&] { ++shots; });
        for (float value : c.trigger) {
            held.rig.PullTrigger(value);
            held.rig.StepSeconds(0.15f);
        }
        EXPECT_EQ(shots, c.shots);
        EXPECT_EQ(held.rig.Played("GunShot"), c.shots);
    }
}

TEST(RaycastWeapon, InSlowMotionAnAutomaticFiresProjectilesAtTheSlowRate) {
    HeldGun held({}, [&](Orvo::RaycastWeapon& gun) {
        gun.FiringMethod = Orvo::FiringType::Automatic;
        gun.ProjectileTemplate = &held.rig.ProjectileTemplate();
    });
    held.rig.scene->GetClock().TimeScale = 0.5f;
    std::vector<double> shotTimes;
    held.gun->onShootEvent.AddListener([&] { shotTimes.push_back(held.rig.scene->GetClock().Time); });
    held.rig.PullTrigger(1.0f);
    held.rig.StepSeconds(2.0f);  // one second of game time
    // One second of game time has room for shots at about 0, 0.3, 0.6 and 0.9 s, hence four.
    ASSERT_EQ(shotTimes.size(), 4u);
    // At half speed a frame is 0.01 s of game time, and a shot falls on a frame, so an interval
    // may be out by that much; 0.011 allows for it.
    for (std::size_t i = 1; i < shotTimes.size(); ++i) EXPECT_NEAR(shotTimes[i] - shotTimes[i - 1], 0.3, 0.011);
    // One projectile for each shot, the earliest still in the scene after most of a second.
    EXPECT_EQ(held.rig.Count("Projectile(Clone)"), 4);
}

TEST(RaycastWeapon, AShotNeedsARoundAndChambersTheNextOne) {
    struct Case {
        const char* what;
        Orvo::ReloadType reload;
        bool mustChamber;
        bool autoChamber;
        bool chambered;
        int rounds;
        bool fires;
        bool chamberedAfter;
        bool spentCasingAfter;
        int roundsAfter;
    };
    using enum Orvo::ReloadType;
    // The rounds are those outside the chamber. With one chambered and 3 loaded, the shot uses the
    // chambered one, the next moves up and 2 remain. With manual chambering nothing moves up, so 3
    // remain and the spent casing stays in the chamber.
    const Case cases[] = {
        {"infinite ammunition never runs out", InfiniteAmmo, false, true, false, 0, true, true, false, 9999},
        {"a chamber that must be loaded is empty", ManualClip, true, true, false, 3, false, false, false, 3},
        {"the chambered round fires, the next is chambered", ManualClip, true, true, true, 3, true, true, false, 2},
        {"the last round fires and leaves the chamber empty", ManualClip, true, true, true, 0, true, false, false, 0},
        {"manual chambering keeps the spent casing", ManualClip, true, false, true, 3, true, false, true, 3},
        // Without the chamber rule a shot still needs a round: one from the ammunition, then the next is chambered.
        {"an unloaded chamber fires a round from the magazine", ManualClip, false, true, false, 3, true, true, false, 1},
        {"no round anywhere only clicks", ManualClip, false, true, false, 0, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeldGun held({}, [&](Orvo::RaycastWeapon& gun) {
            gun.ReloadMethod = c.reload;
            gun.MustChamberRounds = c.mustChamber;
            gun.AutoChamberRounds = c.autoChamber;
            gun.BulletInChamber = c.chambered;
            // The infinite case loads no rounds and still reports 9999, so that count comes from
            // the reload method and not from cartridges.
            PropsRig::Load(gun, c.rounds);
        });
        Orvo::Damageable& target = held.rig.AddTarget("Target", held.Ahead(3.0f), {1, 1, 0.2f});
        held.rig.Step();

        held.Fire();
        EXPECT_EQ(target.Health, c.fires ? 75.0f : 100.0f);
        EXPECT_EQ(held.rig.Played("GunShot"), c.fires ? 1 : 0);
        EXPECT_EQ(held.rig.Played("Empty"), c.fires ? 0 : 1);
        EXPECT_EQ(held.gun->BulletInChamber, c.chamberedAfter);
        EXPECT_EQ(held.gun->EmptyBulletInChamber, c.spentCasingAfter);
        EXPECT_EQ(held.gun->GetBulletCount(), c.roundsAfter);
    }
}

TEST(RaycastWeapon, ADryAutomaticClicksAtItsFiringRateNotEveryFrame) {
    struct Case {
        const char* what;
        bool lockedSlide;  // else: an empty chamber that must be loaded
    };
    for (const Case& c : {Case{"empty chamber", false}, Case{"slide locked back", true}}) {
        SCOPED_TRACE(c.what);
        HeldGun held({.slide = c.lockedSlide}, [&](Orvo::RaycastWeapon& gun) {
            gun.FiringMethod = Orvo::FiringType::Automatic;
            gun.ReloadMethod = Orvo::ReloadType::ManualClip;
            // In the locked case a round is chambered and the chamber rule is off, so the slide is
            // the one thing left to stop the shot.
            gun.MustChamberRounds = !c.lockedSlide;
            gun.BulletInChamber = c.lockedSlide;
        });
        if (c.lockedSlide) PropsRig::SlideOf(*held.gun).LockBack();
        held.rig.PullTrigger(1.0f);
        held.rig.StepSeconds(1.0f);  // 50 frames
        // Five clicks in 50 frames are one every 10 frames, or 0.2 s; a click on each frame would
        // give 50.
        EXPECT_EQ(held.rig.Played("Empty"), 5);
        EXPECT_EQ(held.rig.Played("GunShot"), 0);
    }
}

TEST(RaycastWeapon, RecoilKicksTheGunAndSoftensTheHoldUnlessTheForeGripIsHeld) {
    for (bool foreGripHeld : {false, true}) {
        SCOPED_TRACE(foreGripHeld ? "fore-grip held" : "one hand");
        PropsRig rig;
        Orvo::Grabbable& foreGrip = rig.AddCube("ForeGrip", rig.left.controller->GetPosition());
        // The physics hold is asked for because the kick is read from the body's velocity;
        // AddGun's default has the gun follow the hand kinematically.
        Orvo::RaycastWeapon& gun = rig.AddGun("Rifle", rig.right.controller->GetPosition(),
                                              {.physics = Orvo::GrabPhysics::PhysicsJoint}, [&](Orvo::RaycastWeapon& g) {
                                                  g.RecoilForce = {0.0f, 0.5f, -2.0f};
                                                  g.SecondHandGrabbable = &foreGrip;
                                              });
        rig.HoldInRightHand(*gun.GetComponent<Orvo::Grabbable>());
        if (foreGripHeld) rig.HoldInLeftHand(foreGrip);
        rig.StepSeconds(0.5f);
        // The hold may leave some motion in the gun, so the kick is taken as a difference.
        const eng::Vec3 before = gun.GetComponent<eng::Rigidbody>()->GetVelocity();
        const float now = static_cast<float>(rig.scene->GetClock().Time);

        // Shoot is called directly and the velocity read with no frame in between: a step would
        // let the joint pull the gun back and blur the kick.
        gun.Shoot();
        const eng::Vec3 kick = gun.GetComponent<eng::Rigidbody>()->GetVelocity() - before;
        const float springUntil = gun.GetComponent<Orvo::Grabbable>()->GetRequestedSpringTime();
        if (foreGripHeld) {
            EXPECT_NEAR(kick.Magnitude(), 0.0f, 1e-5f);
            // With the fore-grip held no softening is requested, so the time stays in the past;
            // with one hand it lies 0.3 s ahead.
            EXPECT_LT(springUntil, now);
        } else {
            EXPECT_NEAR(kick.y, 0.5f, 1e-3f);
            EXPECT_NEAR(kick.z, -2.0f, 1e-3f);
            EXPECT_NEAR(springUntil, now + 0.3f, 1e-4f);
        }
    }
}

TEST(RaycastWeapon, AShotFlashesCyclesTheSlideModelBackToRestAndEjectsACasing) {
    // In slow motion the frames move the slide model less, and it still comes back to rest.
    for (float timeScale : {1.0f, 0.5f, 0.25f}) {
        SCOPED_TRACE(timeScale);
        HeldGun held({.slide = true}, [&](Orvo::RaycastWeapon& gun) {
            gun.BulletCasingTemplate = &held.rig.CasingTemplate();
            // Keeps the shot of the same kind at each time scale; otherwise the slow cases would
            // come under the rule for projectiles in slow motion.
            gun.FireProjectileInSlowMo = false;
        });
        held.rig.scene->GetClock().TimeScale = timeScale;
        held.rig.Step();
        eng::Transform& slide = *held.gun->SlideTransform;
        eng::GameObject& flash = *held.gun->MuzzleFlashObject;
        EXPECT_FALSE(flash.GetActiveSelf());

        // The shot shows the flash and starts the slide back at once; it is back two frame ends on.
        held.gun->Shoot();
        EXPECT_TRUE(flash.GetActiveSelf());
        // One frame of movement at 1 m/s: -0.02 m at full speed, -0.01 at half and -0.005 at a
        // quarter.
        EXPECT_NEAR(slide.GetLocalPosition().z, -PropsRig::FrameSeconds * timeScale, 1e-6f);
        held.rig.Step();
        EXPECT_FALSE(flash.GetActiveSelf());
        held.rig.Step();
        EXPECT_FLOAT_EQ(slide.GetLocalPosition().z, held.gun->SlideDistance);
        held.rig.Step();
        EXPECT_EQ(held.rig.Count("BulletCasing(Clone)"), 1);
        held.rig.Step(4);
        // Exactly zero and not merely close: a remainder left by each shot could add up over many.
        EXPECT_EQ(slide.GetLocalPosition(), eng::Vec3::Zero());
    }
}

TEST(RaycastWeapon, ACasingFliesOutToTheRightAndGoesAfterFiveSeconds) {
    HeldGun held({}, [&](Orvo::RaycastWeapon& gun) { gun.BulletCasingTemplate = &held.rig.CasingTemplate(); });
    // The trigger is not let out again in this test, so the zero at the end also relies on the gun
    // firing once per pull; a later shot would leave a newer casing behind.
    held.rig.PullTrigger(1.0f);
    held.rig.Step(3);
    eng::GameObject* casing = held.rig.scene->Find("BulletCasing(Clone)");
    ASSERT_NE(casing, nullptr);
    EXPECT_NEAR(casing->GetComponent<eng::Rigidbody>()->GetVelocity().x, 3.0f, 0.25f);
    // The casing was ejected during the three frames above, so five seconds counted from here
    // outlast its life.
    held.rig.StepSeconds(5.0f);
    EXPECT_EQ(held.rig.Count("BulletCasing(Clone)"), 0);
}

} // namespace
