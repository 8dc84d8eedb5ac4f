// Projectiles: what a hit does, the contacts that do not count, the slow-motion round that
// finishes its flight as a ray, fast bodies against a thin wall, and launchers.

#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/reflect/Instantiate.h"
#include "props/BulletHole.h"
#include "props/Damageable.h"
#include "props/Projectile.h"
#include "props/ProjectileLauncher.h"
#include "props/RaycastWeapon.h"
#include "tests/props/PropsRig.h"

#include <gtest/gtest.h>

#include <string>

using testing_support::PropsRig;

namespace {

// A projectile made from the rig's template at `at`, facing +z and flying at `velocity`.
Orvo::Projectile& Launch(PropsRig& rig, eng::GameObject& original, eng::Vec3 at, eng::Vec3 velocity) {
    // The velocity is written onto the copy's body, so the same template can be launched from
    // again. The returned reference points into the copy, which a hit may destroy; a caller that
    // goes on stepping needs an eng::Ref to tell.
    eng::GameObject* made = eng::Instantiate(original, *rig.scene, at, eng::Quat::Identity());
    made->GetComponent<eng::Rigidbody>()->SetVelocity(velocity);
    return *made->GetComponent<Orvo::Projectile>();
}

TEST(Projectile, AHitShowsItsEffectPushesAndDamagesOnceAndOnlyAnArrowStays) {
    struct Case {
        const char* what;
        float speed;  // towards the target, along the projectile's forward axis
        bool stick;
        bool enabled;
        bool hits;
        bool stays;
    };
    // A counted hit costs 25 health, 100 to 75. The graze does reach the target: at 0.01 m/s its 1
    // mm gap closes in about 0.1 s of the 0.5 s run, so the case shows that contact alone is not a
    // hit.
    const Case cases[] = {
        {"a bullet at 20 m/s", 20.0f, false, true, true, false},
        {"an arrow that sticks", 20.0f, true, true, true, true},
        {"a graze at 0.01 m/s", 0.01f, false, true, false, true},
        {"a disabled projectile", 20.0f, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PropsRig rig;
        eng::GameObject& original = rig.ProjectileTemplate();
        original.GetComponent<Orvo::Projectile>()->HitFXTemplate = &rig.ImpactTemplate();
        original.GetComponent<Orvo::Projectile>()->StickToObject = c.stick;
        Orvo::Damageable& target = rig.AddTarget("Target", {0, 1, 2}, {1, 1, 0.2f});
        // A target from AddTarget is static; this body is what lets the push be measured, and
        // without gravity it stays at the round's height until the hit.
        auto& body = target.GetGameObject().AddComponent<eng::Rigidbody>();
        body.UseGravity = false;
        body.Mass = 10.0f;
        rig.Step();
        // 1 mm short of the target's face.
        Orvo::Projectile& round = Launch(rig, original, {0, 1, 2 - 0.1f - 0.011f}, {0, 0, c.speed});
        round.SetEnabled(c.enabled);
        eng::Ref<Orvo::Projectile> alive(&round);

        rig.StepSeconds(0.5f);
        // The run leaves some 25 frames in which an arrow stuck to the target could hit again; a
        // second hit would show here as 50 health.
        EXPECT_EQ(target.Health, c.hits ? 75.0f : 100.0f);
        EXPECT_EQ(rig.Count("BulletImpact(Clone)"), c.hits ? 1 : 0);
        EXPECT_EQ(static_cast<bool>(alive), c.stays);
        // The push: 5 m/s into a 10 kg body on top of the round's own small blow.
        if (c.hits) {
            // The round's own momentum is 0.01 kg x 20 m/s = 0.2 kg m/s, worth 0.02 m/s to 10 kg,
            // or twice that if it bounces. More than 4.9 m/s therefore proves the push, and the
            // 0.1 m/s limit below still allows a disabled round its blow.
            EXPECT_GT(body.GetVelocity().z, 4.9f);
            // The target has been moving since the hit, yet the effect is expected at 1.9, where
            // the face was when the round struck.
            EXPECT_NEAR(rig.scene->Find("BulletImpact(Clone)")->GetTransform().GetPosition().z, 2 - 0.1f, 0.02f);
        } else {
            EXPECT_LT(body.GetVelocity().z, 0.1f);
        }
    }
}

TEST(Projectile, ASlowMotionRoundFinishesAsARayWhenTimeIsBackToNormalAndDamagesOnce) {
    struct Case {
        const char* what;
        float targetAhead;
        bool gunStays;
        bool hits;
    };
    // The targets are 0.2 m thick, so the last two distances put their near faces at 23.9 and 26.9
    // m from the muzzle, and the ray's reach has to end between the two.
    const Case cases[] = {
        {"a target 10 m ahead", 10.0f, true, true},
        {"a target 24 m ahead, within the ray", 24.0f, true, true},
        {"a target 27 m ahead, beyond the ray", 27.0f, true, false},
        {"the gun gone before time is back", 10.0f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PropsRig rig;
        Orvo::RaycastWeapon& gun = rig.AddGun("Pistol", rig.right.controller->GetPosition(), {}, [&](Orvo::RaycastWeapon& g) {
            g.ProjectileTemplate = &rig.ProjectileTemplate();
            g.ProjectileTemplate->GetComponent<Orvo::Projectile>()->HitFXTemplate = &rig.ImpactTemplate();
            g.ShotForce = 1.0f;  // slow, to be in flight when time is back
        });
        rig.HoldInRightHand(*gun.GetComponent<Orvo::Grabbable>());
        const eng::Vec3 muzzle = PropsRig::MuzzleOf(gun).GetPosition();
        Orvo::Damageable& target = rig.AddTarget("Target", muzzle + eng::Vec3{0, 0, c.targetAhead}, {1, 1, 0.2f});
        rig.StepSeconds(0.3f);
        // Time slows before the trigger is pulled, since it is the slow clock that makes the gun
        // launch a projectile instead of casting its own ray.
        rig.scene->GetClock().TimeScale = 0.5f;
        rig.PullTrigger(1.0f);
        rig.Step();
        rig.PullTrigger(0.0f);
        rig.StepSeconds(0.5f);
        ASSERT_EQ(rig.Count("Projectile(Clone)"), 1);
        EXPECT_TRUE(rig.scene->Find("Projectile(Clone)")->GetComponent<Orvo::Projectile>()->_checkRaycast);
        EXPECT_EQ(target.Health, 100.0f);
        if (!c.gunStays) rig.scene->Destroy(&gun.GetGameObject());
        rig.Step();

        rig.scene->GetClock().TimeScale = 1.0f;
        rig.Step();
        // One frame at normal speed has to settle it, and the round goes whether or not its ray
        // found anything.
        EXPECT_EQ(rig.Count("Projectile(Clone)"), 0);
        EXPECT_EQ(target.Health, c.hits ? 75.0f : 100.0f);
        ASSERT_EQ(rig.Count("BulletImpact(Clone)"), c.hits ? 1 : 0);
        if (c.hits) {
            EXPECT_NEAR(rig.scene->Find("BulletImpact(Clone)")->GetTransform().GetPosition().z, target.GetTransform().GetPosition().z - 0.1f,
                        1e-3f);
        }
        rig.Step(10);
        EXPECT_EQ(target.Health, c.hits ? 75.0f : 100.0f);
    }
}

TEST(Projectile, ProjectilesAndCasingsNeverPassAThinWallAtTheirLaunchSpeeds) {
    struct Case {
        const char* templateName;
        float speed;
        bool round;  // destroyed by its hit; a casing bounces back
    };
    // The guns' rounds at their launch speeds and past them; casings at their 3 m/s out of a gun
    // swung at up to 20 m/s.
    const Case cases[] = {
        {"PistolRound", 10.0f, true},  {"PistolRound", 60.0f, true},  {"PistolRound", 90.0f, true},
        {"PistolRound", 400.0f, true}, {"ShotgunSlug", 50.0f, true},  {"PistolCasing", 3.0f, false},
        {"PistolCasing", 23.0f, false}, {"RifleCasing", 23.0f, false}, {"ShotgunHull", 23.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.templateName) + " at " + std::to_string(c.speed));
        PropsRig rig;
        rig.AddWall("Wall", {0, 1, 3}, {2, 2, 0.05f});
        rig.Step();
        eng::GameObject& made = rig.Place(c.templateName, {0, 1, 0});
        auto* body = made.GetComponent<eng::Rigidbody>();
        // Falling would spoil the slow case: at 3 m/s a casing needs a second to the wall and
        // would drop about 4.9 m, while the wall spans 0 to 2 m in height.
        body->UseGravity = false;
        body->AddForce({0, 0, c.speed}, eng::ForceMode::VelocityChange);
        eng::Ref<eng::GameObject> flying(&made);

        // At 400 m/s a round covers 8 m in one 1/50 s frame, far more than the wall's 0.05 m. The
        // run allows for 4 m at launch speed, one more than the way to the wall, plus half a
        // second: 1.83 s at 3 m/s, 0.51 s at 400.
        rig.StepSeconds(4.0f / c.speed + 0.5f);
        if (c.round) {
            EXPECT_FALSE(flying) << "the round was not destroyed by its hit";
            EXPECT_EQ(rig.Count("BulletImpact(Clone)"), 1);
        } else {
            ASSERT_TRUE(flying);
            EXPECT_LT(made.GetTransform().GetPosition().z, 3.0f - 0.025f);
        }
    }
}

TEST(ProjectileLauncher, LaunchesACopyFromTheMuzzleAtItsForceAndNothingWithoutAMuzzle) {
    PropsRig rig;
    eng::GameObject& launcher = rig.scene->CreateObject("Launcher");
    eng::GameObject& muzzle = rig.scene->CreateObject("Muzzle", &launcher.GetTransform());
    // Turned 90 degrees about y, the muzzle faces +x while the launcher faces +z, so speed along x
    // shows that the muzzle gives the direction.
    muzzle.GetTransform().SetPositionAndRotation({0, 2, 0}, eng::Quat::Euler(0, 90, 0));
    auto& shooter = launcher.AddComponent<Orvo::ProjectileLauncher>();
    shooter.ProjectileObject = &rig.ProjectileTemplate();
    shooter.LaunchSound = PropsRig::Clip("Launch");
    rig.Step();
    EXPECT_EQ(shooter.GetInitialProjectileForce(), 15.0f);

    EXPECT_EQ(shooter.ShootProjectile(), nullptr);  // no muzzle yet
    shooter.MuzzleTransform = &muzzle.GetTransform();
    shooter.SetForce(30.0f);
    eng::GameObject* shot = shooter.ShootProjectile();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->GetTransform().GetPosition(), (eng::Vec3{0, 2, 0}));
    rig.Step();
    EXPECT_NEAR(shot->GetComponent<eng::Rigidbody>()->GetVelocity().x, 30.0f, 1e-3f);
    EXPECT_EQ(rig.Played("Launch"), 1);
    // SetForce changed what the shot was given, 30, but not the force remembered from the start.
    EXPECT_EQ(shooter.GetInitialProjectileForce(), 15.0f);
}

} // namespace
