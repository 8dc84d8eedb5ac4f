// A hand that is not simulated is solid only in its chosen poses, never while it holds an item or
// just after letting go.

#include "grab/Grabber.h"
#include "hands/HandCollision.h"
#include "hands/HandController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Transform.h"
#include "tests/grab/GrabRig.h"

#include <gtest/gtest.h>

using testing_support::GrabRig;

namespace {

// A hand under the rig's left controller with two solid colliders (one on an inactive object) and
// the grabber's trigger, which is never switched. Its controller is off, so the test sets the amounts.
struct CollidingHand {
    // All four pointers are borrowed from the rig's scene, so a CollidingHand must not outlive its
    // GrabRig.
    Orvo::HandController* control = nullptr;
    Orvo::HandCollision* collision = nullptr;
    eng::BoxCollider* palm = nullptr;
    eng::BoxCollider* finger = nullptr;
};

// Builds the hand while it is inactive and runs configure just before activation, so a test's
// settings are in place before the collision component first wakes or updates.
CollidingHand AddHand(GrabRig& rig, const std::function<void(Orvo::HandCollision&)>& configure = {}) {
    CollidingHand hand;
    eng::Scene& scene = *rig.scene;
    eng::GameObject& go = scene.CreateObject("LeftHand", rig.left.controller);
    go.SetActive(false);
    hand.control = &go.AddComponent<Orvo::HandController>();
    hand.control->SetEnabled(false);
    hand.palm = &scene.CreateObject("Palm", &go.GetTransform()).AddComponent<eng::BoxCollider>();
    eng::GameObject& finger = scene.CreateObject("Finger", &go.GetTransform());
    hand.finger = &finger.AddComponent<eng::BoxCollider>();
    // This switches off the object, not the collider: the collider keeps its own enabled flag,
    // which is what the tests read.
    finger.SetActive(false);
    hand.collision = &go.AddComponent<Orvo::HandCollision>();
    hand.collision->HandControl = hand.control;
    hand.collision->HandGrabber = rig.left.grabber;
    // Calling an empty std::function throws, and the table rows with {} settings pass one.
    if (configure) configure(*hand.collision);
    go.SetActive(true);
    return hand;
}

// The amounts stay until the next call, as the disabled controller does not overwrite them. The
// colliders follow at the next rig step.
void Pose(CollidingHand& hand, float grip, float point) {
    hand.control->GripAmount = grip;
    hand.control->PointAmount = point;
}

TEST(HandCollision, AnEmptyHandIsSolidOnlyInItsChosenPoses) {
    struct Case {
        const char* name;
        float grip, point;
        std::function<void(Orvo::HandCollision&)> settings;
        bool solid;
    };
    // The bounds are strict: a fist needs a grip above 0.9 and a point below 0.1, so 0.95 with
    // 0.05 passes and exactly 0.9 does not. Pointing needs the closed grip as well, which is why
    // an extended index on an open hand is not solid.
    const Case cases[] = {
        {"a fist with the index curled", 1.0f, 0.0f, {}, true},
        {"a fist just past the bounds", 0.95f, 0.05f, {}, true},
        {"a grip of exactly 0.9 is no fist", 0.9f, 0.0f, {}, false},
        {"an open hand", 0.0f, 0.5f, {}, false},
        {"pointing: closed with the index out", 1.0f, 1.0f, {}, true},
        {"the index out of an open hand", 0.0f, 1.0f, {}, false},
        {"a fist with fists not chosen", 1.0f, 0.0f, [](Orvo::HandCollision& c) { c.EnableCollisionOnFist = false; }, false},
        {"pointing with pointing not chosen", 1.0f, 1.0f, [](Orvo::HandCollision& c) { c.EnableCollisionOnPoint = false; }, false},
        {"an open hand, every pose chosen", 0.0f, 0.5f, [](Orvo::HandCollision& c) { c.EnableCollisionOnAllPoses = true; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GrabRig rig;
        CollidingHand hand = AddHand(rig, c.settings);
        rig.Step(10);  // past the first 0.1 s, which counts as just after a drop
        Pose(hand, c.grip, c.point);
        rig.Step();
        EXPECT_EQ(hand.palm->GetEnabled(), c.solid);
        EXPECT_EQ(hand.finger->GetEnabled(), c.solid) << "inactive colliders are switched too";
        // Expected from the amounts alone, whatever the settings: in the row with fists not chosen
        // it is still true although the colliders are off.
        EXPECT_EQ(hand.collision->MakingFist, c.grip > 0.9f && c.point < 0.1f);
        EXPECT_FLOAT_EQ(hand.collision->GripAmount, c.grip);
        EXPECT_FLOAT_EQ(hand.collision->PointAmount, c.point);
    }
}

TEST(HandCollision, TheMasterSwitchLeavesTheCollidersAsTheyAre) {
    GrabRig rig;
    CollidingHand hand = AddHand(rig, [](Orvo::HandCollision& c) { c.EnableHandCollision = false; });
    // The two colliders start in opposite states, the palm off and the finger on. With a fist
    // made, a palm still off shows that nothing was switched on, and a finger still on shows that
    // nothing was switched off during the first frames either.
    hand.palm->SetEnabled(false);
    Pose(hand, 1.0f, 0.0f);
    rig.Step(10);
    EXPECT_FALSE(hand.palm->GetEnabled());
    EXPECT_TRUE(hand.finger->GetEnabled());
}

// Holding a cube with a fist, then letting go and making a fist at once.
TEST(HandCollision, HoldingAndJustAfterADropTheHandIsNeverSolidUnlessHoldingIsChosen) {
    for (bool duringGrab : {false, true}) {
        SCOPED_TRACE(duringGrab ? "solid while holding" : "default settings");
        GrabRig rig;
        CollidingHand hand = AddHand(rig, [&](Orvo::HandCollision& c) { c.EnableCollisionDuringGrab = duringGrab; });
        rig.AddCube("Cube", rig.left.controller->GetPosition());
        rig.Step(10);
        // The fist is made before the grab and kept throughout. By pose alone the hand would be
        // solid, so a palm that is off must be due to the held item or the recent drop.
        Pose(hand, 1.0f, 0.0f);
        rig.SetGrip(rig.left, 1.0f);
        rig.Step(2);
        ASSERT_TRUE(rig.left.grabber->HoldingItem());
        EXPECT_EQ(hand.palm->GetEnabled(), duringGrab);

        rig.SetGrip(rig.left, 0.0f);
        rig.Step();
        ASSERT_FALSE(rig.left.grabber->HoldingItem());
        // Looks 0, 0.02 and 0.04 s after the frame that saw the release. The palm must be off in
        // both runs, so choosing collision while holding does not lift the wait after a drop.
        for (int frame = 0; frame < 3; ++frame) {
            EXPECT_FALSE(hand.palm->GetEnabled()) << "frame " << frame << " after the drop";
            rig.Step();
        }
        // With the three steps of the loop this makes six frames of 0.02 s, or 0.12 s since the
        // release, just past the 0.1 s wait.
        rig.Step(3);
        EXPECT_TRUE(hand.palm->GetEnabled()) << "a fist again, 0.1 s on";
    }
}

} // namespace
