// Climbing on a real rig: Bullet's capsule mover, grabbers on simulated controllers, static holds.

#include "grab/Grabbable.h"
#include "climbing/Climbable.h"
#include "tests/climbing/ClimbRig.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using testing_support::ClimbHand;
using testing_support::ClimbRig;

namespace {

constexpr float kTolerance = 2e-3f;

void ExpectNear(eng::Vec3 actual, eng::Vec3 expected, float tolerance = kTolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A rig standing on its floor with a hold at each hand, where the hands can take them.
struct Wall {
    Wall() {
        rig.Step();  // the camera rig takes its height
        leftHold = &rig.AddHold("LeftHold", rig.leftHand.grabber->GetTransform().GetPosition());
        rightHold = &rig.AddHold("RightHold", rig.rightHand.grabber->GetTransform().GetPosition());
        rig.Step();
    }
    // The controller runs before the hands in this rig, so it sees a grab or a release on the frame
    // after the hand's.
    void Grab(ClimbHand& hand) {
        rig.SetGrip(hand, 1.0f);
        rig.Step(2);
    }
    void Release(ClimbHand& hand) {
        rig.SetGrip(hand, 0.0f);
        rig.Step(2);
    }
    ClimbRig rig;
    Orvo::Climbable* leftHold = nullptr;
    Orvo::Climbable* rightHold = nullptr;
};

TEST(Climbing, TheBodyMovesOppositeToTheHoldingHand) {
    struct Case {
        const char* name;
        eng::Vec3 handMove;
    };
    const Case cases[] = {
        {"pulling down lifts", {0.0f, -0.3f, 0.0f}},
        {"pulling in brings the body to the wall", {0.0f, 0.0f, -0.2f}},
        {"pushing sideways moves the other way", {0.15f, 0.0f, 0.0f}},
        {"down and in together", {0.0f, -0.2f, -0.1f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Wall wall;
        wall.Grab(wall.rig.rightHand);
        ASSERT_EQ(wall.rig.rightHand.grabber->HeldGrabbable.Get(), wall.rightHold);
        const eng::Vec3 bodyBefore = wall.rig.Body().GetPosition();
        const eng::Vec3 handBefore = wall.rig.rightHand.grabber->GetTransform().GetPosition();

        wall.rig.MoveHandBy(wall.rig.rightHand, c.handMove, 10);

        EXPECT_TRUE(wall.rig.player->GrippingClimbable);
        ExpectNear(wall.rig.Body().GetPosition() - bodyBefore, -c.handMove);
        // The hand stays at its hold in the world.
        ExpectNear(wall.rig.rightHand.grabber->GetTransform().GetPosition(), handBefore);
    }
}

TEST(Climbing, TheLastHandToTakeHoldDecidesThePull) {
    Wall wall;
    wall.Grab(wall.rig.leftHand);
    wall.Grab(wall.rig.rightHand);
    const eng::Vec3 bodyBefore = wall.rig.Body().GetPosition();

    // Both hands move in the same frame; only the right one, listed last, pulls.
    wall.rig.leftHand.controller->SetLocalPosition(wall.rig.leftHand.controller->GetLocalPosition() +
                                                   eng::Vec3{0.0f, -0.2f, 0.0f});
    wall.rig.rightHand.controller->SetLocalPosition(wall.rig.rightHand.controller->GetLocalPosition() +
                                                    eng::Vec3{0.0f, -0.05f, 0.0f});
    wall.rig.Step();

    ExpectNear(wall.rig.Body().GetPosition() - bodyBefore, {0.0f, 0.05f, 0.0f});
}

TEST(Climbing, LettingGoOfOneHoldKeepsClimbingAndOfTheLastEndsItInTheSameFrame) {
    Wall wall;
    wall.Grab(wall.rig.leftHand);
    wall.Grab(wall.rig.rightHand);
    wall.rig.MoveHandBy(wall.rig.rightHand, {0.0f, -0.1f, 0.0f}, 5);

    wall.Release(wall.rig.rightHand);
    EXPECT_TRUE(wall.rig.player->GrippingClimbable);
    // The left hand now pulls on its own.
    const eng::Vec3 bodyBefore = wall.rig.Body().GetPosition();
    wall.rig.MoveHandBy(wall.rig.leftHand, {0.0f, -0.1f, 0.0f}, 5);
    ExpectNear(wall.rig.Body().GetPosition() - bodyBefore, {0.0f, 0.1f, 0.0f});

    wall.Release(wall.rig.leftHand);
    EXPECT_FALSE(wall.rig.player->GrippingClimbable);
    // Smooth locomotion is back on that same frame: gravity pulls the body down the frame after.
    const float heightAfterRelease = wall.rig.Body().GetPosition().y;
    wall.rig.Step();
    EXPECT_LT(wall.rig.Body().GetPosition().y, heightAfterRelease);
}

// An ordinary grabbable at the left hand, which follows the hand without physics.
Orvo::Grabbable& PlainCube(Wall& wall) {
    eng::GameObject& go = wall.rig.scene->CreateObject("Cube");
    go.GetTransform().SetPosition(wall.rig.leftHand.grabber->GetTransform().GetPosition());
    auto& cube = go.AddComponent<Orvo::Grabbable>();
    cube.GrabPhysics = Orvo::GrabPhysics::None;
    return cube;
}

TEST(Climbing, AHandThatDropsItsHoldByAnyDropLeavesTheClimbers) {
    struct Case {
        const char* name;
        std::function<void(Wall&)> drop;  // lets go of the left hold in the left hand
    };
    const Case cases[] = {
        {"drop by the hand", [](Wall& w) { w.leftHold->DropItem(w.rig.leftHand.grabber); }},
        {"drop without throw or parent",
         [](Wall& w) { w.leftHold->DropItem(w.rig.leftHand.grabber, false, false); }},
        {"drop from the primary hand", [](Wall& w) { w.leftHold->DropItem(false, true); }},
        {"the hand takes something else", [](Wall& w) { w.rig.leftHand.grabber->GrabGrabbable(&PlainCube(w)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Wall wall;
        wall.Grab(wall.rig.leftHand);
        wall.Grab(wall.rig.rightHand);
        c.drop(wall);
        wall.rig.Step();

        // The left hand then holds an ordinary object; once the right hand lets go, nothing climbs.
        if (!wall.rig.leftHand.grabber->HoldingItem()) wall.rig.leftHand.grabber->GrabGrabbable(&PlainCube(wall));
        ASSERT_FALSE(wall.leftHold->BeingHeld());
        wall.Release(wall.rig.rightHand);
        EXPECT_FALSE(wall.rig.player->GrippingClimbable);

        const eng::Vec3 bodyBefore = wall.rig.Body().GetPosition();
        wall.rig.leftHand.controller->SetLocalPosition(wall.rig.leftHand.controller->GetLocalPosition() +
                                                       eng::Vec3{0.0f, -0.2f, 0.0f});
        wall.rig.Step();
        EXPECT_LE(wall.rig.Body().GetPosition().y, bodyBefore.y + kTolerance);
        // The grip point went back to its hand.
        ASSERT_NE(wall.rig.leftHand.grabber->DummyTransform.Get(), nullptr);
        EXPECT_EQ(wall.rig.leftHand.grabber->DummyTransform->GetParent(), &wall.rig.leftHand.grabber->GetTransform());
    }
}

TEST(Climbing, AHandIsListedOnceAndKeepsOneGripPoint) {
    Wall wall;
    Orvo::Grabber* hand = wall.rig.rightHand.grabber;
    wall.Grab(wall.rig.rightHand);
    wall.rig.player->AddClimber(wall.rightHold, hand);
    eng::Transform* gripPoint = hand->DummyTransform.Get();
    ASSERT_NE(gripPoint, nullptr);
    EXPECT_EQ(gripPoint->GetGameObject().GetName(), "DummyTransform");
    EXPECT_EQ(gripPoint->GetParent(), &wall.rightHold->GetTransform());

    // One removal takes the one entry away: the hand still holds, but no longer climbs.
    wall.rig.player->RemoveClimber(hand);
    wall.rig.Step();
    EXPECT_FALSE(wall.rig.player->GrippingClimbable);
    EXPECT_EQ(gripPoint->GetParent(), &hand->GetTransform());
    EXPECT_EQ(gripPoint->GetLocalPosition(), eng::Vec3::Zero());

    wall.rig.player->AddClimber(wall.rightHold, hand);
    EXPECT_EQ(hand->DummyTransform.Get(), gripPoint);
}

TEST(Climbing, ClimbingPullsTheBodyUpAndOverALedge) {
    ClimbRig rig;
    rig.Step();
    // A 1.2 m block just in front of the body, its top edge within reach.
    const float top = 1.2f;
    rig.AddBlock("Ledge", {0.0f, top / 2.0f, 0.9f}, {2.0f, top, 1.0f});
    const eng::Vec3 hand = rig.rightHand.grabber->GetTransform().GetPosition();
    rig.AddHold("Edge", {hand.x, hand.y, 0.4f});
    rig.PlaceHandAt(rig.rightHand, {hand.x, hand.y, 0.4f});
    rig.Step();
    rig.SetGrip(rig.rightHand, 1.0f);
    rig.Step(2);
    ASSERT_TRUE(rig.player->GrippingClimbable);

    // Hand over hand would do the same; one long pull keeps the test short: down, then back.
    rig.MoveHandBy(rig.rightHand, {0.0f, -0.9f, 0.0f}, 30);
    rig.MoveHandBy(rig.rightHand, {0.0f, 0.0f, -0.6f}, 20);
    rig.SetGrip(rig.rightHand, 0.0f);
    rig.StepSeconds(1.0f);

    EXPECT_FALSE(rig.player->GrippingClimbable);
    EXPECT_GT(rig.Body().GetPosition().z, 0.5f);  // over the block, not beside it
    // It stands on the top: the capsule's bottom (0.75 m below its object) on it, at most a skin above.
    const float bottom = rig.Body().GetPosition().y - 0.75f;
    EXPECT_GT(bottom, top - 0.01f);
    EXPECT_LT(bottom, top + 0.09f);
    EXPECT_TRUE(rig.player->IsGrounded());
}

TEST(Climbing, AClimbableTakesTheGrabSettingsClimbingNeeds) {
    struct Case {
        float authoredBreakDistance;
        float breakDistance;
    };
    const Case cases[] = {{1.0f, 0.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {1.5f, 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.authoredBreakDistance);
        ClimbRig rig;
        Orvo::Climbable& hold = rig.AddHold("Hold", {0.0f, 1.0f, 1.0f});
        hold.BreakDistance = c.authoredBreakDistance;
        rig.Step();
        EXPECT_EQ(hold.BreakDistance, c.breakDistance);
        EXPECT_EQ(hold.GrabPhysics, Orvo::GrabPhysics::None);
        EXPECT_EQ(hold.SecondaryGrabBehavior, Orvo::OtherGrabBehavior::DualGrab);
        EXPECT_FALSE(hold.CanBeSnappedToSnapZone);
    }
}

} // namespace
