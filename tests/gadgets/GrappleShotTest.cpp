// The grappling gun held in the right hand of the player rig, against walls and loose bodies.

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/LineRenderer.h"
#include "gadgets/GrappleShot.h"
#include "tests/gadgets/GadgetRig.h"

#include <gtest/gtest.h>

#include <string>

using testing_support::ClimbRig;

namespace {

// The gun in the right hand, aimed along +z (tilted by `pitch` degrees; negative aims up), with its
// hook marker, the helper that the hand hangs on, and both lines.
struct Gun {
    // The hook, helper and lines are created before AddHandHeld because its callback runs inside
    // that call and wires them to the gun. The muzzle is a child of the gun, 5 cm ahead, so it
    // turns and moves with it.
    explicit Gun(float pitch = 0.0f) {
        rig.Step();
        hook = &rig.scene->CreateObject("GrappleHook").GetTransform();
        // A child of the hook, so the point the hand hangs on travels with the hook and dies with
        // it.
        helper = &rig.scene->CreateObject("ClimbHelper", hook).AddComponent<Orvo::Climbable>();
        aimLine = &rig.scene->CreateObject("GrappleHelperLine").AddComponent<eng::LineRenderer>();
        line = &rig.scene->CreateObject("GrappleLine").AddComponent<eng::LineRenderer>();
        grabbable = &testing_support::AddHandHeld(rig, "GrappleGun", eng::Quat::Euler(pitch, 0.0f, 0.0f),
                                                  [this](eng::GameObject& go) {
                                                      auto& m = rig.scene->CreateObject("GrappleMuzzle", &go.GetTransform());
                                                      m.GetTransform().SetLocalPosition({0.0f, 0.0f, 0.05f});
                                                      gun = &go.AddComponent<Orvo::GrappleShot>();
                                                      gun->MuzzleTransform = &m.GetTransform();
                                                      gun->HitTargetTemplate = hook;
                                                      gun->ClimbHelper = helper;
                                                      gun->HelperLine = aimLine;
                                                      gun->GrappleLine = line;
                                                  });
    }
    // Separate from the constructor so that a test can place its target relative to the muzzle
    // first and grip afterwards.
    void Hold() { testing_support::GrabWithRightHand(rig); }
    void Trigger(float value) { rig.right->SetFeature(eng::XRFeature::Trigger, value); }
    // Measured along world +z whatever the pitch, so for a tilted gun this is not a point on its
    // aim.
    eng::Vec3 Ahead(float metres) const { return gun->MuzzleTransform->GetPosition() + eng::Vec3{0.0f, 0.0f, metres}; }
    eng::GameObject& AddWall(const std::string& name, float metresAhead) {
        // The block is 1 m thick and given by its centre, so half a metre is added to put the near
        // face at the asked distance: for 4 m the centre is at 4.5 m.
        return rig.AddBlock(name, Ahead(metresAhead + 0.5f), {20.0f, 20.0f, 1.0f});
    }
    // A loose 0.2 m box under gravity resting on a pillar, level with the muzzle.
    eng::Rigidbody& AddLooseBox(float metresAhead) {
        const eng::Vec3 at = Ahead(metresAhead + 0.1f);
        // The pillar runs from height 0 to the underside of the box. With the muzzle at 1 m it is
        // 0.9 m high and centred at 0.45 m.
        rig.AddBlock("Pillar", {at.x, (at.y - 0.1f) / 2.0f, at.z}, {0.3f, at.y - 0.1f, 0.3f});
        eng::GameObject& box = rig.AddBlock("Crate", at, eng::Vec3::One() * 0.2f);
        return box.AddComponent<eng::Rigidbody>();
    }
    bool Grappling() const { return gun->currentGrappleDistance > 0.0f; }

    ClimbRig rig;
    eng::Transform* hook = nullptr;
    Orvo::Climbable* helper = nullptr;
    eng::LineRenderer* aimLine = nullptr;
    eng::LineRenderer* line = nullptr;
    Orvo::Grabbable* grabbable = nullptr;
    Orvo::GrappleShot* gun = nullptr;
};

TEST(GrappleShot, TheHookShowsOnWhatItCanTakeAndNeverOnTheGunsOwnParts) {
    struct Case {
        const char* wallName;
        bool hookShown;
    };
    // Both walls have the same size and distance, so the name alone decides whether the hook may
    // show.
    const Case cases[] = {{"Wall", true}, {"GrappleTarget", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wallName);
        Gun gun;
        gun.AddWall(c.wallName, 4.0f);
        gun.Hold();
        EXPECT_EQ(gun.hook->GetGameObject().GetActiveSelf(), c.hookShown);
        EXPECT_EQ(gun.aimLine->GetEnabled(), c.hookShown);
        if (c.hookShown) {
            EXPECT_NEAR(gun.hook->GetPosition().z, gun.Ahead(4.0f).z, 1e-3f);
        }

        gun.Trigger(1.0f);
        gun.rig.Step(3);
        EXPECT_EQ(gun.Grappling(), c.hookShown);
        EXPECT_EQ(gun.line->GetEnabled(), c.hookShown);
    }
}

TEST(GrappleShot, ReelingFliesThePlayerAtASpeedProportionalToDistanceAndTrigger) {
    struct Case {
        float trigger;
        bool reels;
    };
    // A quarter trigger still reels and 0.2 does not, so this range also guards the lower bound.
    const Case cases[] = {{1.0f, true}, {0.5f, true}, {0.25f, true}, {0.2f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        Gun gun;
        gun.AddWall("Wall", 6.0f);
        gun.Hold();
        gun.Trigger(c.trigger);
        gun.rig.Step();  // the shot
        // The start is read after the shot so that the difference holds exactly one frame of
        // reeling; over several frames the speed would change with the distance.
        const eng::Vec3 before = gun.rig.Body().GetPosition();
        gun.rig.Step();
        const float distance = gun.gun->currentGrappleDistance;
        const eng::Vec3 moved = gun.rig.Body().GetPosition() - before;
        if (c.reels) {
            EXPECT_NEAR(distance, 6.0f, 0.01f);
            // At 6 m and full trigger one frame gives 6 x 0.5 x 0.02 x 1 = 0.06 m, at a quarter
            // trigger 0.015 m. The distance read above still shows 6 m, so it does not yet include
            // this move.
            EXPECT_NEAR(moved.z, distance * 0.5f * ClimbRig::FrameSeconds * c.trigger, 1e-4f);
            EXPECT_FALSE(gun.rig.player->GravityEnabled);
        } else {
            EXPECT_EQ(distance, 0.0f);
            EXPECT_NEAR(moved.z, 0.0f, 1e-5f);
            EXPECT_TRUE(gun.rig.player->GravityEnabled);
        }
    }
}

TEST(GrappleShot, ThePlayerHangsAtTheHookAndFallsWhenTheTriggerIsReleased) {
    // Aimed 20 degrees up, the gun meets a wall 2 m ahead about 0.73 m above the muzzle, which
    // leaves room for the 0.3 m rise checked below.
    Gun gun(-20.0f);
    // Against the wall the reel slows to a crawl as the hook comes close; the hand takes hold sooner.
    gun.gun->MinReelDistance = 0.5f;
    gun.AddWall("Wall", 2.0f);
    gun.Hold();
    const float startHeight = gun.rig.Body().GetPosition().y;
    gun.Trigger(1.0f);
    // Bounded at 600 frames, 12 s, so a hold that never comes fails the check after the loop
    // instead of hanging the test.
    for (int i = 0; i < 600 && !gun.rig.player->GrippingClimbable; ++i) gun.rig.Step();
    ASSERT_TRUE(gun.rig.player->GrippingClimbable);
    EXPECT_LE(gun.gun->currentGrappleDistance, gun.gun->MinReelDistance + 0.01f);

    gun.rig.Step(2);
    const eng::Vec3 hanging = gun.rig.Body().GetPosition();
    EXPECT_GT(hanging.y, startHeight + 0.3f);
    gun.rig.Step(25);
    EXPECT_NEAR(gun.rig.Body().GetPosition().y, hanging.y, 1e-3f);

    gun.Trigger(0.0f);
    gun.rig.Step(2);
    EXPECT_TRUE(gun.rig.player->GravityEnabled);
    EXPECT_FALSE(gun.rig.player->GrippingClimbable);
    gun.rig.StepSeconds(1.5f);
    EXPECT_NEAR(gun.rig.Body().GetPosition().y, startHeight, 0.02f);
}

TEST(GrappleShot, ALooseBodyFliesToTheMuzzleStaysThereAndFallsWhenLetGo) {
    Gun gun;
    eng::Rigidbody& crate = gun.AddLooseBox(2.0f);
    gun.rig.Step(5);  // settled on its pillar
    gun.Hold();
    gun.Trigger(1.0f);
    // The body turning kinematic marks its arrival at the muzzle; in flight it is still dynamic
    // with its gravity off.
    for (int i = 0; i < 300 && !crate.IsKinematic; ++i) gun.rig.Step();
    ASSERT_TRUE(crate.IsKinematic);
    EXPECT_EQ(crate.GetTransform().GetParent(), &gun.gun->GetTransform());
    EXPECT_FALSE(crate.UseGravity);
    const eng::Vec3 heldAt = crate.GetTransform().GetPosition();
    gun.rig.Step(10);
    EXPECT_NEAR(eng::Vec3::Distance(crate.GetTransform().GetPosition(), heldAt), 0.0f, 1e-4f);

    gun.Trigger(0.0f);
    gun.rig.Step(2);
    EXPECT_TRUE(crate.UseGravity);
    EXPECT_FALSE(crate.IsKinematic);
    EXPECT_EQ(crate.GetTransform().GetParent(), nullptr);
    gun.rig.StepSeconds(0.3f);
    EXPECT_LT(crate.GetTransform().GetPosition().y, heldAt.y - 0.2f);
}

TEST(GrappleShot, ATargetSwitchedOffEndsTheGrappleAndAPulledBodyFallsAgain) {
    Gun gun;
    eng::Rigidbody& crate = gun.AddLooseBox(3.0f);
    gun.rig.Step(5);
    gun.Hold();
    gun.Trigger(1.0f);
    gun.rig.Step(3);
    ASSERT_FALSE(crate.UseGravity);  // being pulled

    // The collider alone goes; the crate and its body live on, so the gun has to notice the loss
    // and give gravity back.
    crate.GetComponent<eng::BoxCollider>()->SetEnabled(false);
    gun.rig.Step(2);
    EXPECT_FALSE(gun.Grappling());
    EXPECT_TRUE(crate.UseGravity);
    EXPECT_FALSE(crate.IsKinematic);
}

// The trigger stays at full throughout. Losing the wall ends the grapple but leaves gravity off,
// and here it is the opened grip that restores it.
TEST(GrappleShot, AWallSwitchedOffLeavesThePlayerFloatingUntilTheGunIsLetGo) {
    Gun gun;
    eng::GameObject& wall = gun.AddWall("Wall", 6.0f);
    gun.Hold();
    gun.Trigger(1.0f);
    gun.rig.Step(3);
    wall.GetComponent<eng::BoxCollider>()->SetEnabled(false);
    gun.rig.Step(3);
    EXPECT_FALSE(gun.Grappling());
    EXPECT_FALSE(gun.rig.player->GravityEnabled);

    gun.rig.SetGrip(gun.rig.rightHand, 0.0f);
    gun.rig.Step(2);
    EXPECT_TRUE(gun.rig.player->GravityEnabled);
}

TEST(GrappleShot, AHookOnABodyThatIsDestroyedGoesWithItAndTheGunLetsGo) {
    struct Case {
        const char* name;
        bool reeling;
    };
    const Case cases[] = {{"while aiming", false}, {"while reeling", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gun gun;
        eng::Rigidbody& crate = gun.AddLooseBox(3.0f);
        gun.rig.Step(5);
        gun.Hold();
        ASSERT_EQ(gun.hook->GetParent(), &crate.GetTransform());
        eng::GameObject& hookObject = gun.hook->GetGameObject();
        if (c.reeling) {
            gun.Trigger(1.0f);
            gun.rig.Step(3);
            ASSERT_TRUE(gun.Grappling());
        }
        // The Ref turns false when the object is destroyed, while gun.hook would be left dangling,
        // so nothing after the Destroy goes through gun.hook.
        const eng::Ref<eng::GameObject> hookRef(&hookObject);
        gun.rig.scene->Destroy(&crate.GetGameObject());
        gun.rig.Step(3);
        EXPECT_FALSE(hookRef);
        EXPECT_EQ(gun.gun->HitTargetTemplate.Get(), nullptr);
        // While reeling the trigger is already down; in the aiming case this press shows that a
        // gun without a hook starts nothing.
        gun.Trigger(1.0f);
        gun.rig.Step(3);
        EXPECT_FALSE(gun.Grappling());
        EXPECT_FALSE(gun.line->GetEnabled());
        EXPECT_TRUE(gun.rig.player->GravityEnabled);
    }
}

} // namespace
