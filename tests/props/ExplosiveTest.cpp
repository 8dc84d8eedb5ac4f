// Explosives: a barrel with the defaults that blows up when its health runs out (and is destroyed
// at once), the bodies it pushes and lifts, the damage it deals once to each Damageable, and a
// second barrel that goes off a tenth of a second later.

#include "platform/physics/BoxCollider.h"
#include "props/Blast.h"
#include "props/Damageable.h"
#include "props/Explosive.h"
#include "props/RaycastWeapon.h"
#include "tests/props/PropsRig.h"

#include <gtest/gtest.h>

#include <vector>

using testing_support::PropsRig;

namespace {

// A barrel on the ground whose death sets its explosion off, with the defaults of both parts
// (destroyed at the end of the frame it dies in, a 5 m radius, no damage unless asked).
Orvo::Explosive& AddBarrel(PropsRig& rig, const std::string& name, eng::Vec3 at, float explosionDamage = 0.0f) {
    Orvo::Damageable& health = rig.AddTarget(name, at, {0.6f, 0.9f, 0.6f});
    auto& explosive = health.GetGameObject().AddComponent<Orvo::Explosive>();
    explosive.ExplosionDamage = explosionDamage;
    health.onDestroyed.AddListener([&explosive] { explosive.DoExplosion(); });
    return explosive;
}

// A 0.3 m box on a 1 kg body resting on the floor.
eng::Rigidbody& AddBox(PropsRig& rig, const std::string& name, eng::Vec3 at) {
    eng::GameObject& box = rig.AddWall(name, at, eng::Vec3::One() * 0.3f);
    return box.AddComponent<eng::Rigidbody>();
}

// A barrel on a floor and, 4 m away, a gun in the right hand that kills it with one shot, so that
// the barrel dies within a frame, as it does in play.
struct Range {
    Range() {
        rig.AddWall("Floor", {0, -0.5f, -4}, {40, 1, 40});
        barrel = &AddBarrel(rig, "Barrel", {0, 0.45f, 0});
        gun = &rig.AddGun("Pistol", {0, 0.6f, -4}, {}, [](Orvo::RaycastWeapon& g) { g.Damage = 100.0f; });
        rig.right.controller->SetPosition({0, 0.6f, -4});
        rig.HoldInRightHand(*gun->GetComponent<Orvo::Grabbable>());
        rig.StepSeconds(0.3f);  // past the gun's first firing interval
    }
    void ShootTheBarrel() {
        rig.PullTrigger(1.0f);
        rig.Step();
        rig.PullTrigger(0.0f);
    }
    PropsRig rig;
    Orvo::Explosive* barrel = nullptr;
    Orvo::RaycastWeapon* gun = nullptr;
};

TEST(Explosive, WithTheDefaultsItPushesAndLiftsTheBodiesWithinItsRadiusAfterItIsGone) {
    Range r;
    struct Box {
        const char* name;
        float distance;
        bool pushed;
    };
    const Box boxes[] = {{"Near", 1.5f, true}, {"Edge", 4.5f, true}, {"Far", 7.0f, false}};
    std::vector<eng::Rigidbody*> bodies;
    for (const Box& b : boxes) bodies.push_back(&AddBox(r.rig, b.name, {b.distance, 0.15f, 0}));
    Orvo::Damageable& bystander = r.rig.AddTarget("Bystander", {-2.0f, 0.5f, 0}, {0.3f, 1, 0.3f});
    r.rig.StepSeconds(1.0f);  // settled and asleep
    eng::Ref<Orvo::Explosive> barrel(r.barrel);

    r.ShootTheBarrel();
    r.rig.Step(2);  // the push after the next physics step, taken up by the one after
    EXPECT_FALSE(barrel) << "the barrel was destroyed with its death";
    EXPECT_EQ(bystander.Health, 100.0f);  // no explosion damage by default

    r.rig.StepSeconds(0.3f);
    std::vector<eng::Vec3> moved;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(boxes[i].name);
        moved.push_back(bodies[i]->GetTransform().GetPosition() - eng::Vec3{boxes[i].distance, 0.15f, 0});
        if (boxes[i].pushed) {
            EXPECT_GT(moved[i].x, 0.01f) << "pushed away from the barrel";
            EXPECT_GT(moved[i].y, 0.1f) << "lifted by the upwards modifier";
        } else {
            EXPECT_LT(moved[i].Magnitude(), 1e-4f);
        }
    }
    EXPECT_GT(moved[0].Magnitude(), moved[1].Magnitude()) << "the nearer box is thrown harder";
    r.rig.StepSeconds(0.2f);
    EXPECT_EQ(r.rig.Count("Blast"), 0);
}

TEST(Explosive, ItDamagesEachDamageableWithinItsRadiusOnceHoweverManyCollidersItHas) {
    Range r;
    r.barrel->ExplosionDamage = 30.0f;
    Orvo::Damageable& crate = r.rig.AddTarget("Crate", {2, 0.5f, 0}, {0.4f, 0.4f, 0.4f});
    for (int i = 0; i < 2; ++i) crate.GetGameObject().AddComponent<eng::BoxCollider>().Center = {0, 0.1f * static_cast<float>(i + 1), 0};
    Orvo::Damageable& far = r.rig.AddTarget("FarCrate", {6, 0.5f, 0}, {0.4f, 0.4f, 0.4f});
    r.rig.Step();

    r.ShootTheBarrel();
    EXPECT_EQ(crate.Health, 70.0f);
    r.rig.StepSeconds(0.5f);
    EXPECT_EQ(crate.Health, 70.0f);
    EXPECT_EQ(far.Health, 100.0f);
}

TEST(Explosive, ItPushesEachBodyOnceHoweverManyCollidersItHas) {
    Range r;
    eng::Rigidbody& plain = AddBox(r.rig, "Plain", {2, 0.15f, 0});
    eng::Rigidbody& layered = AddBox(r.rig, "Layered", {-2, 0.15f, 0});
    for (int i = 0; i < 2; ++i) layered.GetGameObject().AddComponent<eng::BoxCollider>().Size = eng::Vec3::One() * 0.2f;
    r.rig.StepSeconds(1.0f);

    r.ShootTheBarrel();
    r.rig.Step(2);
    const float plainSpeed = plain.GetVelocity().Magnitude();
    EXPECT_GT(plainSpeed, 1.0f);
    EXPECT_NEAR(layered.GetVelocity().Magnitude(), plainSpeed, 0.1f * plainSpeed);
}

TEST(Explosive, ASecondBarrelThreeMetresAwayGoesOffATenthOfASecondLater) {
    Range r;
    r.barrel->ExplosionDamage = 100.0f;
    Orvo::Explosive& second = AddBarrel(r.rig, "SecondBarrel", {3, 0.45f, 0}, 100.0f);
    eng::Rigidbody& beyond = AddBox(r.rig, "Beyond", {7, 0.15f, 0});  // out of the first blast, in the second
    Orvo::Damageable& secondHealth = *second.GetComponent<Orvo::Damageable>();
    double secondDied = -1.0;
    secondHealth.onDestroyed.AddListener([&] { secondDied = r.rig.scene->GetClock().Time; });
    r.rig.StepSeconds(1.0f);

    r.ShootTheBarrel();
    const double first = r.rig.scene->GetClock().Time;
    EXPECT_EQ(secondHealth.Health, 100.0f);
    r.rig.StepSeconds(0.5f);
    ASSERT_GE(secondDied, 0.0);
    EXPECT_NEAR(secondDied - first, Orvo::Blast::ChainDelay, PropsRig::FrameSeconds + 1e-4);
    EXPECT_GT(beyond.GetVelocity().x, 0.1f);
}

} // namespace
