// Health and death: hits counted down to zero, what a death switches, destroys and spawns, the
// respawn on the game clock, the impact decals taken away at death; and damage from hard impacts.

#include "platform/physics/BoxCollider.h"
#include "props/BulletHole.h"
#include "props/DamageCollider.h"
#include "props/Damageable.h"
#include "props/RaycastWeapon.h"
#include "tests/props/PropsRig.h"

#include <gtest/gtest.h>

#include <vector>

using testing_support::PropsRig;

namespace {

// Health runs 75, 50, 25, 0. The fifth hit must leave no trace: no fifth entry in damaged, no
// second death and no health below zero.
TEST(Damageable, FourHitsOfTwentyFiveKillAHundredAndLaterHitsAreIgnored) {
    PropsRig rig;
    Orvo::Damageable& target = rig.AddTarget("Target", {0, 1, 2}, {1, 1, 1});
    target.DestroyOnDeath = false;
    std::vector<float> damaged;
    int deaths = 0;
    target.onDamaged.AddListener([&](float amount) { damaged.push_back(amount); });
    target.onDestroyed.AddListener([&] { ++deaths; });
    rig.Step();
    for (int hit = 1; hit <= 4; ++hit) {
        SCOPED_TRACE(hit);
        // Checked before each hit, so that a target with 25 left still counts as alive.
        EXPECT_FALSE(target.destroyed);
        target.DealDamage(25.0f);
        EXPECT_EQ(target.Health, 100.0f - 25.0f * static_cast<float>(hit));
    }
    EXPECT_TRUE(target.destroyed);
    target.DealDamage(25.0f);
    EXPECT_EQ(target.Health, 0.0f);
    EXPECT_EQ(damaged, std::vector<float>(4, 25.0f));
    EXPECT_EQ(deaths, 1);
}

// Each case kills the target once and then watches for at least 12 game seconds, noting the first
// frame in which it is gone or back. The second case sets both a destroy delay and Respawn, and
// destruction wins: the target never returns.
TEST(Damageable, DeathSwitchesWhatItListsAndIsDestroyedOrRespawnsOnTheGameClock) {
    struct Case {
        const char* what;
        bool destroyOnDeath;
        float destroyDelay;
        bool respawn;
        float timeScale;
        float goneAfter;  // game seconds after death; 0: never destroyed
        float backAfter;  // game seconds after death; 0: never back
    };
    const Case cases[] = {
        {"destroyed at the end of its frame", true, 0.0f, false, 1.0f, 0.02f, 0.0f},
        {"destroyed after its delay", true, 2.0f, true, 1.0f, 2.0f, 0.0f},
        {"dead for good", false, 0.0f, false, 1.0f, 0.0f, 0.0f},
        {"back after ten seconds", false, 0.0f, true, 1.0f, 0.0f, 10.0f},
        {"back after ten seconds of slowed time", false, 0.0f, true, 0.5f, 0.0f, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PropsRig rig;
        eng::GameObject& model = rig.scene->CreateObject("Model");
        eng::GameObject& wreck = rig.scene->CreateObject("Wreck");
        // Starts inactive so that its activation at death can be seen; the model starts active for
        // the opposite reason.
        wreck.SetActive(false);
        eng::GameObject& debris = rig.AddTemplate("Debris");
        Orvo::Damageable& target = rig.AddTarget("Target", {0, 1, 2}, {1, 1, 1});
        eng::Collider* shell = target.GetComponent<eng::Collider>();
        auto& body = target.GetGameObject().AddComponent<eng::Rigidbody>();
        body.UseGravity = false;
        target.DestroyOnDeath = c.destroyOnDeath;
        target.DestroyDelay = c.destroyDelay;
        target.Respawn = c.respawn;
        target.ActivateObjectsOnDeath = {&wreck};
        target.DeactivateObjectsOnDeath = {&model};
        target.DeactivateCollidersOnDeath = {shell};
        target.SpawnOnDeath = &debris;
        int respawns = 0;
        target.onRespawn.AddListener([&] { ++respawns; });
        // Tells whether the target still exists; the plain reference must not be used once it has
        // been destroyed.
        eng::Ref<Orvo::Damageable> alive(&target);
        rig.scene->GetClock().TimeScale = c.timeScale;
        rig.Step();

        // More than the 100 it has, so this also shows that health stops at 0 and not at -50.
        target.DealDamage(150.0f);
        EXPECT_TRUE(target.destroyed);
        EXPECT_EQ(target.Health, 0.0f);
        EXPECT_TRUE(wreck.GetActiveSelf());
        EXPECT_FALSE(model.GetActiveSelf());
        EXPECT_FALSE(shell->GetEnabled());
        EXPECT_TRUE(body.IsKinematic);
        // An ASSERT, because the next line dereferences what Find returns.
        ASSERT_EQ(rig.Count("Debris(Clone)"), 1);
        EXPECT_EQ(rig.scene->Find("Debris(Clone)")->GetTransform().GetPosition(), (eng::Vec3{0, 1, 2}));

        const double died = rig.scene->GetClock().Time;
        auto gameSeconds = [&] { return static_cast<float>(rig.scene->GetClock().Time - died); };
        // The minimum of 12 s outlasts the ten-second respawn, so a target that should stay dead
        // is watched past the time when it could come back.
        const float until = std::max({c.goneAfter, c.backAfter, 12.0f});
        float goneAt = 0.0f;
        float backAt = 0.0f;
        while (gameSeconds() < until) {
            rig.Step();
            // Zero means not seen yet, so only the first frame is kept; a case that expects 0
            // passes only if the event never comes.
            if (!alive && goneAt == 0.0f) goneAt = gameSeconds();
            if (alive && respawns > 0 && backAt == 0.0f) backAt = gameSeconds();
        }
        // Within the frame that reaches the time.
        const float frame = PropsRig::FrameSeconds * c.timeScale;
        EXPECT_NEAR(goneAt, c.goneAfter, frame + 1e-3f);
        EXPECT_NEAR(backAt, c.backAfter, frame + 1e-3f);
        EXPECT_EQ(rig.Count("Debris(Clone)"), 1);  // what death left stays
        // The target, its collider and its body are touched only in cases that respawn, since in
        // the destroyed cases they no longer exist. A respawn reverses each switch that the death
        // made.
        if (c.backAfter > 0.0f) {
            EXPECT_FALSE(target.destroyed);
            EXPECT_EQ(target.Health, 100.0f);
            EXPECT_EQ(respawns, 1);
            EXPECT_FALSE(wreck.GetActiveSelf());
            EXPECT_TRUE(model.GetActiveSelf());
            EXPECT_TRUE(shell->GetEnabled());
            EXPECT_FALSE(body.IsKinematic);
        }
    }
}

TEST(Damageable, DeathTakesAwayEveryImpactDecalStuckToIt) {
    PropsRig rig;
    Orvo::RaycastWeapon& gun = rig.AddGun("Pistol", rig.right.controller->GetPosition(), {},
                                          [&](Orvo::RaycastWeapon& g) { g.HitFXTemplate = &rig.ImpactTemplate(); });
    rig.HoldInRightHand(*gun.GetComponent<Orvo::Grabbable>());
    // Placed from the muzzle only after the gun is in the hand, so that it stands 3 m ahead of
    // where the shots really start.
    Orvo::Damageable& target = rig.AddTarget("Target", PropsRig::MuzzleOf(gun).GetPosition() + eng::Vec3{0, 0, 3}, {1, 1, 0.2f});
    // The target has to outlive its death, or there would be no children left to count.
    target.DestroyOnDeath = false;
    rig.StepSeconds(0.3f);
    for (int shot = 0; shot < 3; ++shot) {
        rig.PullTrigger(1.0f);
        rig.StepSeconds(0.1f);
        rig.PullTrigger(0.0f);
        // The trigger opens between shots, so each pull fires a shot of its own.
        rig.StepSeconds(0.2f);
    }
    const eng::Transform& stuckTo = target.GetTransform();
    auto decals = [&stuckTo] {
        int n = 0;
        for (int i = 0; i < stuckTo.GetChildCount(); ++i) {
            n += stuckTo.GetChild(i)->GetGameObject().GetName() == Orvo::BulletHole::DecalName ? 1 : 0;
        }
        return n;
    };
    // Three decals show that there is something to remove, and 100 - 3 * 25 = 25 health means that
    // the next hit kills.
    ASSERT_EQ(decals(), 3);
    ASSERT_EQ(target.Health, 25.0f);

    rig.PullTrigger(1.0f);
    rig.Step();
    EXPECT_TRUE(target.destroyed);
    // Zero also covers the killing shot, whose own decal must not stay behind.
    EXPECT_EQ(decals(), 0);
}

// The damage goes to a Damageable on the other object if there is one (100 - 25 = 75). Otherwise
// the rock takes the smaller self-damage, 100 - 5 = 95, provided TakeCollisionDamage is set.
TEST(DamageCollider, AHardImpactDamagesWhatItHitsOrElseItself) {
    struct Case {
        const char* what;
        float minForce;
        bool floorDamageable;
        bool takeCollisionDamage;
        float floorHealth;
        float ownHealth;
    };
    const Case cases[] = {
        {"a drop from a metre onto a target", 0.1f, true, false, 75.0f, 100.0f},
        {"the same drop below the impulse that counts", 10.0f, true, false, 100.0f, 100.0f},
        {"onto plain ground, taking its own damage", 0.1f, false, true, 100.0f, 95.0f},
        {"onto plain ground, not taking any", 0.1f, false, false, 100.0f, 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PropsRig rig;
        Orvo::Damageable& floor = rig.AddTarget("Floor", {0, -0.5f, 3}, {4, 1, 4});
        // Removes only the Damageable and leaves the floor as plain ground. From here on the floor
        // reference is dead in these cases, so its health is read only under the same condition
        // below.
        if (!c.floorDamageable) rig.scene->DestroyImmediate(&floor);
        Orvo::Grabbable& rock = rig.AddCube("Rock", {0, 1.05f, 3}, [&](eng::GameObject& go, Orvo::Grabbable&) {
            auto& hurt = go.AddComponent<Orvo::DamageCollider>();
            hurt.MinForce = c.minForce;
            hurt.TakeCollisionDamage = c.takeCollisionDamage;
            go.AddComponent<Orvo::Damageable>();
        });
        // A fall of about a metre takes some 0.45 s, so the rock has landed well before this ends.
        rig.StepSeconds(1.0f);
        if (c.floorDamageable) {
            EXPECT_EQ(floor.Health, c.floorHealth);
        }
        EXPECT_EQ(rock.GetComponent<Orvo::Damageable>()->Health, c.ownHealth);
        // Holds in every case, including the one with MinForce 10: the force of an impact is
        // recorded even when it is too small to do damage.
        EXPECT_GT(rock.GetComponent<Orvo::DamageCollider>()->LastDamageForce, 0.5f);
    }
}

} // namespace
