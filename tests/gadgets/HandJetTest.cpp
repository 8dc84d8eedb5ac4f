// The hand jet held in the right hand of the player rig.

#include "platform/render/ParticleSystem.h"
#include "gadgets/HandJet.h"
#include "tests/gadgets/GadgetRig.h"

#include <gtest/gtest.h>

using testing_support::ClimbRig;

namespace {

struct Jet {
    // The callback wires the flame to the jet before the object wakes, and the constructor ends
    // with the grip closed, so a test starts with the jet already held. The rotation turns the
    // nozzle from +z: -90 degrees about x points it up, 90 about y points it along +x.
    explicit Jet(eng::Quat rotation) {
        rig.Step();
        grabbable = &testing_support::AddHandHeld(rig, "HandJet", rotation, [this](eng::GameObject& go) {
            jet = &go.AddComponent<Orvo::HandJet>();
            flame = &go.AddComponent<eng::ParticleSystem>();
            jet->JetFX = flame;
        });
        testing_support::GrabWithRightHand(rig);
    }
    ClimbRig rig;
    Orvo::Grabbable* grabbable = nullptr;
    Orvo::HandJet* jet = nullptr;
    eng::ParticleSystem* flame = nullptr;
};

TEST(HandJet, FiringMovesTheBodyAlongTheNozzleByForceFrameTimeAndTrigger) {
    struct Case {
        const char* name;
        eng::Quat rotation;
        float trigger;
        eng::Vec3 perFrame;  // JetForce 10 x 0.02 s x trigger along the nozzle
    };
    const Case cases[] = {
        {"up at full trigger", eng::Quat::Euler(-90.0f, 0.0f, 0.0f), 1.0f, {0.0f, 0.2f, 0.0f}},
        {"up at half trigger", eng::Quat::Euler(-90.0f, 0.0f, 0.0f), 0.5f, {0.0f, 0.1f, 0.0f}},
        {"sideways", eng::Quat::Euler(0.0f, 90.0f, 0.0f), 1.0f, {0.2f, 0.0f, 0.0f}},
        {"at a quarter it does not fire", eng::Quat::Euler(-90.0f, 0.0f, 0.0f), 0.25f, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Jet jet(c.rotation);
        ASSERT_TRUE(jet.grabbable->BeingHeld());
        jet.rig.right->SetFeature(eng::XRFeature::Trigger, c.trigger);
        // One frame with the trigger set passes before measuring, so the five measured frames are
        // all full firing frames: 5 x 0.2 = 1 m up at full trigger, 0.5 m at half.
        jet.rig.Step();
        const eng::Vec3 before = jet.rig.Body().GetPosition();
        jet.rig.Step(5);
        const eng::Vec3 moved = jet.rig.Body().GetPosition() - before;
        EXPECT_NEAR(moved.x, 5 * c.perFrame.x, 2e-3f);
        EXPECT_NEAR(moved.y, 5 * c.perFrame.y, 2e-3f);
        EXPECT_NEAR(moved.z, 5 * c.perFrame.z, 2e-3f);
        // The bound is strict: at exactly 0.25 the flame stays out and the body stays put.
        EXPECT_EQ(jet.flame->IsPlaying(), c.trigger > 0.25f);
    }
}

TEST(HandJet, ThePlayerFloatsWhileItIsHeldAndFallsOnceLetGoWhileFiring) {
    Jet jet(eng::Quat::Euler(-90.0f, 0.0f, 0.0f));
    // Holding alone switches gravity off; the trigger has not been touched yet.
    EXPECT_FALSE(jet.rig.player->GravityEnabled);
    EXPECT_EQ(jet.rig.player->GravityAmount, 0.0f);

    jet.rig.right->SetFeature(eng::XRFeature::Trigger, 1.0f);
    jet.rig.Step(10);
    ASSERT_TRUE(jet.flame->IsPlaying());
    // Trigger up: the flame goes out, the player hangs where they are.
    jet.rig.right->SetFeature(eng::XRFeature::Trigger, 0.0f);
    jet.rig.Step(2);
    EXPECT_FALSE(jet.flame->IsPlaying());
    const float hovering = jet.rig.Body().GetPosition().y;
    jet.rig.Step(10);
    EXPECT_NEAR(jet.rig.Body().GetPosition().y, hovering, 1e-4f);

    // Let go while firing: the flame stops and gravity is back.
    jet.rig.right->SetFeature(eng::XRFeature::Trigger, 1.0f);
    jet.rig.Step(2);
    // The trigger stays at full, so the flame and the floating have to end through the release of
    // the grip.
    jet.rig.SetGrip(jet.rig.rightHand, 0.0f);
    jet.rig.Step(2);
    EXPECT_FALSE(jet.grabbable->BeingHeld());
    EXPECT_FALSE(jet.flame->IsPlaying());
    EXPECT_TRUE(jet.rig.player->GravityEnabled);
    // Holding changed both: the amount read 0, so the flag alone coming back would not be enough
    // for a fall.
    EXPECT_EQ(jet.rig.player->GravityAmount, 7.1f);
    const float released = jet.rig.Body().GetPosition().y;
    jet.rig.Step(10);
    EXPECT_LT(jet.rig.Body().GetPosition().y, released - 0.05f);
}

} // namespace
