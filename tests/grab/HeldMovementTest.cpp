// How a held object follows the hand in each physics mode, the joint's soft setting on contact, the
// kinematic snap's timing, the angular drive's direction and how it settles on a turned hand, and the
// break distance.

#include "tests/grab/GrabRig.h"
#include "tests/support/LogCapture.h"

#include "platform/physics/CharacterController.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>

using testing_support::GrabRig;

namespace {

// Puts a cube near the right hand, sets its mode and mechanic before the grip closes, and steps
// two frames so that the grab has taken place on return. It does not check the hold itself, so a
// test that depends on one should assert BeingHeld.
Orvo::Grabbable& HeldCube(GrabRig& rig, Orvo::GrabPhysics mode, eng::Vec3 offsetFromHand = {},
                          Orvo::GrabType mechanic = Orvo::GrabType::Snap) {
    Orvo::Grabbable& cube = rig.AddCube("Cube", rig.right.controller->GetPosition() + offsetFromHand,
                                        [&](eng::GameObject&, Orvo::Grabbable& g) {
                                            g.GrabPhysics = mode;
                                            g.GrabMechanic = mechanic;
                                        });
    rig.SetGrip(rig.right, 1.0f);
    rig.Step(2);
    return cube;
}

TEST(HeldMovementTest, EveryPhysicsModeKeepsTheObjectWithTheMovingHand) {
    struct Case {
        const char* name;
        Orvo::GrabPhysics mode;
        Orvo::GrabType mechanic;
        float tolerance;  // metres from the hand after it stops
    };
    // The tolerance follows the mode: 5 mm for the kinematic hold, 1 cm for the joints and 2 cm
    // for the velocity hold.
    const Case cases[] = {
        {"joint, snap", Orvo::GrabPhysics::PhysicsJoint, Orvo::GrabType::Snap, 0.01f},
        {"joint, precise", Orvo::GrabPhysics::PhysicsJoint, Orvo::GrabType::Precise, 0.01f},
        {"kinematic, snap", Orvo::GrabPhysics::Kinematic, Orvo::GrabType::Snap, 0.005f},
        {"kinematic, precise", Orvo::GrabPhysics::Kinematic, Orvo::GrabType::Precise, 0.005f},
        {"fixed joint, snap", Orvo::GrabPhysics::FixedJoint, Orvo::GrabType::Snap, 0.01f},
        {"velocity, snap", Orvo::GrabPhysics::Velocity, Orvo::GrabType::Snap, 0.02f},
        {"velocity, precise", Orvo::GrabPhysics::Velocity, Orvo::GrabType::Precise, 0.02f},
    };
    // The touch point is 3 cm off the hand, more than the widest tolerance of 2 cm, so a snap hold
    // that behaved like a precise one, or the reverse, fails in each row.
    const eng::Vec3 touch{0.03f, 0.0f, 0.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GrabRig rig;
        Orvo::Grabbable& cube = HeldCube(rig, c.mode, touch, c.mechanic);
        ASSERT_TRUE(cube.BeingHeld());
        // Snap puts the object's origin in the hand; precise keeps where the hand touched it.
        const eng::Vec3 hold = c.mechanic == Orvo::GrabType::Snap ? eng::Vec3::Zero() : touch;
        rig.MoveHand(rig.right, rig.right.controller->GetPosition() + eng::Vec3{0.0f, 0.3f, 0.2f}, 25);
        // After a move of about 0.36 m the hand rests for 25 frames, half a second, so that the
        // check measures where the object settles and not how far it lags on the way.
        rig.Step(25);
        const eng::Vec3 hand = rig.right.grabber->GetTransform().GetPosition();
        // The hold offset is added along the world axes, which is right here because the hand is
        // moved but never turned. A version that turns the hand would have to rotate the offset
        // with it.
        EXPECT_LT(eng::Vec3::Distance(cube.GetTransform().GetPosition(), hand + hold), c.tolerance);
    }
}

TEST(HeldMovementTest, WithNoPhysicsModeTheGrabDoesNotMoveTheObject) {
    GrabRig rig;
    Orvo::Grabbable& cube = HeldCube(rig, Orvo::GrabPhysics::None, {0.03f, 0, 0});
    const eng::Vec3 before = cube.GetTransform().GetPosition();
    rig.MoveHand(rig.right, rig.right.controller->GetPosition() + eng::Vec3{0, 0.3f, 0}, 10);
    EXPECT_TRUE(cube.BeingHeld());
    // The positions are compared without a tolerance because nothing may write to the object at
    // all, not even a small correction.
    EXPECT_EQ(cube.GetTransform().GetPosition(), before);
}

TEST(HeldMovementTest, AKinematicSnapReachesTheHandJourneyOverGrabSpeedSecondsAfterTheGrab) {
    struct Case {
        float distance;     // metres from the hand at the grab
        int stepsUnderway;  // fixed steps after the grab during which it has not arrived
    };
    // At GrabSpeed 7.5 the fraction grows by 0.02 x 7.5 / distance a step: 0.06 m arrives within the
    // first step, 0.5 m (0.3 a step) in the fourth, 0.5 / 7.5 s after the grab.
    const Case cases[] = {{0.06f, 0}, {0.5f, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        GrabRig rig;
        Orvo::Grabbable& cube = rig.AddCube("Cube", rig.right.controller->GetPosition() + eng::Vec3{c.distance, 0, 0},
                                            [](eng::GameObject&, Orvo::Grabbable& g) {
                                                g.GrabPhysics = Orvo::GrabPhysics::Kinematic;
                                                // Left out of the hand's hierarchy, the cube gets
                                                // its position from the snap, so the distances below
                                                // measure that journey.
                                                g.ParentToHands = false;
                                            });
        rig.Step();
        // The grip is closed before the direct grab so that a hold-down hold does not end when the
        // next frame reads the input.
        rig.SetGrip(rig.right, 1.0f);
        rig.right.grabber->GrabGrabbable(&cube);  // as a dispenser puts an object into the hand
        const eng::Vec3 hand = rig.right.grabber->GetTransform().GetPosition();
        // For the 0.06 m case the loop does not run, since 0.02 x 7.5 / 0.06 = 2.5 already passes
        // the whole journey in one step. For 0.5 m the fraction is 0.3, 0.6 and 0.9 after the
        // three steps, which leaves 0.05 m to go.
        for (int i = 0; i < c.stepsUnderway; ++i) {
            rig.Step();
            EXPECT_GT(eng::Vec3::Distance(cube.GetTransform().GetPosition(), hand), 0.001f) << "step " << i;
        }
        rig.Step();
        EXPECT_LT(eng::Vec3::Distance(cube.GetTransform().GetPosition(), hand), 1e-4f);
        // Arriving must not hand the body back to the simulation: it stays kinematic while it is
        // held.
        EXPECT_TRUE(cube.GetComponent<eng::Rigidbody>()->IsKinematic);
    }
}

TEST(HeldMovementTest, AJointHoldTouchingAWallSoftensUntilAFifthOfASecondWithoutContact) {
    GrabRig rig;
    Orvo::Grabbable& cube = HeldCube(rig, Orvo::GrabPhysics::PhysicsJoint);
    // The joint sits on the grabber and not on the cube, so the tests read the hold's firmness
    // from the hand.
    auto* joint = rig.right.grabber->GetComponent<eng::ConfigurableJoint>();
    rig.Step(10);
    EXPECT_EQ(joint->XMotion, eng::ConfigurableJointMotion::Limited) << "firm in open air";
    EXPECT_EQ(joint->XDrive.PositionDamper, 10.0f);

    // Push the hand into a wall so that the held cube touches it.
    const eng::Vec3 hand = rig.right.controller->GetPosition();
    rig.AddWall("Wall", hand + eng::Vec3{0.0f, 0.0f, 0.2f}, {1.0f, 1.0f, 0.2f});
    rig.MoveHand(rig.right, hand + eng::Vec3{0.0f, 0.0f, 0.08f}, 5);
    rig.Step(3);
    // Free motion takes away the limit that ties the cube to the hand and leaves the drive to pull
    // it along, so the cube can stop at the wall while the hand goes on.
    EXPECT_EQ(joint->XMotion, eng::ConfigurableJointMotion::Free) << "the collision setting while touching";
    EXPECT_EQ(joint->XDrive.PositionDamper, 5.0f);
    // The spring has to be the cube's own CollisionSpring, so an object can choose how softly it
    // gives way.
    EXPECT_EQ(joint->XDrive.PositionSpring, cube.CollisionSpring);

    rig.MoveHand(rig.right, hand, 3);
    // Withdrawing the hand and these two frames take about 0.1 s in all, half of the fifth of a
    // second, so the hold cannot be firm again yet.
    rig.Step(2);
    EXPECT_EQ(joint->XMotion, eng::ConfigurableJointMotion::Free) << "still soft just after the contact ends";
    // Even if the contact lasted until the hand was back, twelve frames, 0.24 s, have passed
    // without one after this step, so the limit must have returned.
    rig.Step(10);
    EXPECT_EQ(joint->XMotion, eng::ConfigurableJointMotion::Limited);
}

TEST(HeldMovementTest, ASpringTimeRequestKeepsTheSoftSettingAndAShorterOneDoesNotCutItShort) {
    GrabRig rig;
    Orvo::Grabbable& cube = HeldCube(rig, Orvo::GrabPhysics::PhysicsJoint);
    auto* joint = rig.right.grabber->GetComponent<eng::ConfigurableJoint>();
    rig.Step(10);
    // The hold has to be firm before the request. Otherwise the free motion seen later could be
    // left over from something else.
    ASSERT_EQ(joint->XMotion, eng::ConfigurableJointMotion::Limited);
    cube.RequestSpringTime(0.3f);
    rig.Step(5);
    // This comes 0.1 s after the first request and would end at 0.15 s if it replaced it. The hold
    // is still soft at 0.26 s, so the later of the two ends must win.
    cube.RequestSpringTime(0.05f);
    rig.Step(8);  // 0.26 s after the first request
    EXPECT_EQ(joint->XMotion, eng::ConfigurableJointMotion::Free);
    rig.Step(3);  // 0.32 s
    EXPECT_EQ(joint->XMotion, eng::ConfigurableJointMotion::Limited);
}

TEST(HeldMovementTest, AVelocityHoldBecomesTheHandsChildOnlyAfterAFifthOfASecondWithoutContact) {
    GrabRig rig;
    Orvo::Grabbable& cube = HeldCube(rig, Orvo::GrabPhysics::Velocity);
    eng::Transform* grabber = &rig.right.grabber->GetTransform();
    const eng::Vec3 hand = rig.right.controller->GetPosition();
    rig.AddWall("Wall", hand + eng::Vec3{0.0f, 0.0f, 0.2f}, {1.0f, 1.0f, 0.2f});
    rig.MoveHand(rig.right, hand + eng::Vec3{0.0f, 0.0f, 0.1f}, 5);
    rig.Step(3);
    // The wall must keep the cube out of the hand's hierarchy, because a child would be carried
    // along with the hand instead of being stopped by the contact.
    EXPECT_NE(cube.GetTransform().GetParent(), grabber) << "not parented while touching";
    rig.MoveHand(rig.right, hand, 2);
    // The way back and these four frames last about 0.12 s, less than the fifth of a second
    // without contact that parenting waits for.
    rig.Step(4);
    EXPECT_NE(cube.GetTransform().GetParent(), grabber);
    // With twelve more frames at least 16, or 0.32 s, have passed since the hand was back, so the
    // wait is over and the cube must have become a child.
    rig.Step(12);
    EXPECT_EQ(cube.GetTransform().GetParent(), grabber);
}

TEST(HeldMovementTest, TheAngularDriveTurnsAHalfTurnPlusTenDegreesTheShortWay) {
    GrabRig rig;
    Orvo::Grabbable& cube = rig.AddCube("Cube", rig.right.controller->GetPosition(), [](eng::GameObject&, Orvo::Grabbable& g) {
        g.GrabPhysics = Orvo::GrabPhysics::Velocity;
        g.ParentToHands = false;  // a child of the hand would turn with it, undriven
    });
    rig.SetGrip(rig.right, 1.0f);
    // The 20 frames let the hold settle, so that the spin measured after the turn comes from the
    // turn and not from the grab.
    rig.Step(20);
    ASSERT_TRUE(cube.BeingHeld());
    // The hand turns 190 degrees about y: the object is driven -170 degrees, i.e. turning the other way.
    rig.right.controller->SetRotation(eng::Quat::AngleAxis(190.0f, eng::Vec3::Up()));
    rig.Step();
    // One frame is enough to show the direction. An angle not wrapped past 180 degrees would spin
    // the cube with a positive y, and the bound of -1 keeps small jitter from passing as the right
    // answer.
    EXPECT_LT(cube.GetComponent<eng::Rigidbody>()->GetAngularVelocity().y, -1.0f);
}

TEST(HeldMovementTest, AVelocityHoldTurnsToATurnedHandWithinASecondAndStaysThereWithoutSpinning) {
    struct Case {
        const char* name;
        bool parentToHands;  // as the hand's child it turns with it; on its own it is driven there
        eng::Quat turn;
    };
    // The rows vary the axis as well as the angle, so an error in one component of the rotation
    // shows up. 170 degrees comes close to the half turn, where the short and the long way round
    // are nearly equal.
    const Case cases[] = {
        {"driven, 45 degrees about y", false, eng::Quat::AngleAxis(45.0f, eng::Vec3::Up())},
        {"driven, 90 degrees about x", false, eng::Quat::AngleAxis(90.0f, eng::Vec3::Right())},
        {"driven, 170 degrees about a slant", false, eng::Quat::AngleAxis(170.0f, eng::Vec3{1, 1, 0}.Normalized())},
        {"the hand's child, 45 degrees about y", true, eng::Quat::AngleAxis(45.0f, eng::Vec3::Up())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GrabRig rig;
        Orvo::Grabbable& cube = rig.AddCube("Cube", rig.right.controller->GetPosition(), [&](eng::GameObject&, Orvo::Grabbable& g) {
            g.GrabPhysics = Orvo::GrabPhysics::Velocity;
            g.ParentToHands = c.parentToHands;
        });
        rig.SetGrip(rig.right, 1.0f);
        rig.Step(20);
        ASSERT_TRUE(cube.BeingHeld());
        // The hand turns in a single jump, so the driven cubes start with the full angle still to
        // cover.
        rig.right.controller->SetRotation(c.turn);
        // The angle is read afresh from both transforms at each call, so the lambda can be used
        // again after each frame.
        const auto offHand = [&] {
            return eng::Quat::Angle(cube.GetTransform().GetRotation(), rig.right.grabber->GetTransform().GetRotation());
        };
        rig.StepSeconds(1.0f);
        EXPECT_LT(offHand(), 2.0f);
        float worst = 0.0f;
        float fastest = 0.0f;
        // The next 100 frames keep the largest error and the largest spin. A cube that swings past
        // the hand, or keeps turning and happens to line up at one moment, would pass a single
        // check but not this one.
        for (int i = 0; i < 100; ++i) {
            rig.Step();
            worst = std::max(worst, offHand());
            fastest = std::max(fastest, cube.GetComponent<eng::Rigidbody>()->GetAngularVelocity().Magnitude());
        }
        EXPECT_LT(worst, 2.0f) << "degrees off the hand over the next two seconds";
        EXPECT_LT(fastest, 0.5f) << "radians per second";
    }
}

TEST(HeldMovementTest, PullingTheHandPastTheBreakDistanceDropsTheObjectUnlessItJustJumped) {
    GrabRig rig;
    testing_support::LogCapture log;
    const eng::Vec3 hand = rig.right.controller->GetPosition();
    Orvo::Grabbable& cube = rig.AddCube("Cube", hand, [](eng::GameObject&, Orvo::Grabbable& g) {
        g.BreakDistance = 0.5f;
        g.GrabPhysics = Orvo::GrabPhysics::None;  // nothing pulls it after the hand
    });
    rig.SetGrip(rig.right, 1.0f);
    // The hold is 0.3 s old before the hand leaves, longer than the 0.2 s for which a jump spares
    // an object, so no such respite can affect the result.
    rig.Step(15);
    ASSERT_TRUE(cube.BeingHeld());
    // The object stays where it was, so the hand's travel is the distance itself: 0.45 m is still
    // inside the 0.5 m limit, and the 0.6 m below is past it.
    rig.MoveHand(rig.right, hand + eng::Vec3{0.45f, 0, 0}, 9);
    EXPECT_TRUE(cube.BeingHeld());
    rig.MoveHand(rig.right, hand + eng::Vec3{0.6f, 0, 0}, 3);
    EXPECT_FALSE(cube.BeingHeld());
    EXPECT_FALSE(rig.right.grabber->HoldingItem());
    EXPECT_TRUE(log.Contains("Break Distance Exceeded. Dropping item."));

    // An object that jumped more than 0.1 m in a frame (a teleport) is spared for 0.2 s.
    GrabRig jumped;
    const eng::Vec3 start = jumped.right.controller->GetPosition();
    Orvo::Grabbable& carried = jumped.AddCube("Cube", start, [](eng::GameObject&, Orvo::Grabbable& g) {
        g.BreakDistance = 0.5f;
        g.GrabPhysics = Orvo::GrabPhysics::None;
    });
    jumped.SetGrip(jumped.right, 1.0f);
    jumped.Step(15);
    // Here the object moves and the hand stays. One metre is twice the break distance, so without
    // the respite the hold would end at once.
    carried.GetTransform().SetPosition(start + eng::Vec3{0, 0, 1.0f});
    jumped.Step(5);
    EXPECT_TRUE(carried.BeingHeld()) << "within 0.2 s of the jump";
    // Five and eight frames make 0.26 s since the jump. The respite has run out and the object is
    // still too far away, so the hold must break after all.
    jumped.Step(8);
    EXPECT_FALSE(carried.BeingHeld());
}

} // namespace

namespace {

TEST(HeldMovementTest, AmmunitionAndJointsTouchingAHeldObjectDoNotSoftenTheHold) {
    struct Case {
        const char* wallName;
        eng::ConfigurableJointMotion expected;
    };
    // The name is the one thing that differs between the rows, so it alone must decide the
    // outcome. The plain wall shows that this contact does soften the hold, without which the
    // Limited rows would prove nothing.
    const Case cases[] = {{"Wall", eng::ConfigurableJointMotion::Free},
                          {"AmmoClipRack", eng::ConfigurableJointMotion::Limited},
                          {"BulletCase", eng::ConfigurableJointMotion::Limited},
                          {"DoorJoint", eng::ConfigurableJointMotion::Limited}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wallName);
        GrabRig rig;
        HeldCube(rig, Orvo::GrabPhysics::PhysicsJoint);
        auto* joint = rig.right.grabber->GetComponent<eng::ConfigurableJoint>();
        const eng::Vec3 hand = rig.right.controller->GetPosition();
        rig.AddWall(c.wallName, hand + eng::Vec3{0.0f, 0.0f, 0.2f}, {1.0f, 1.0f, 0.2f});
        rig.MoveHand(rig.right, hand + eng::Vec3{0.0f, 0.0f, 0.08f}, 5);
        rig.Step(3);
        // The hand has not been drawn back, so the reading is taken in the position that softens
        // the hold against the plain wall.
        EXPECT_EQ(joint->XMotion, c.expected);
    }
}

TEST(HeldMovementTest, TheFirstHandAimsAtTheSecondHandleWhileBothAreHeld) {
    GrabRig rig;
    const eng::Vec3 grip{0.0f, 1.0f, 0.0f};
    Orvo::Grabbable* handle = nullptr;
    Orvo::Grabbable& rifle = rig.AddCube("Rifle", grip, [&](eng::GameObject&, Orvo::Grabbable& g) {
        g.GrabPhysics = Orvo::GrabPhysics::None;
        // The handle is made inside the rifle's setup callback so that it exists when
        // SecondaryGrabbable is set. The outer pointer keeps it for the rest of the test.
        handle = &rig.AddCube("Handle", grip + eng::Vec3{0.0f, 0.0f, 0.4f}, [](eng::GameObject&, Orvo::Grabbable& h) {
            // With no physics mode on either object nothing pulls them about, and the left hand's
            // turn is the effect under test.
            h.GrabPhysics = Orvo::GrabPhysics::None;
            h.GrabMechanic = Orvo::GrabType::Precise;
        });
        g.SecondaryGrabbable = handle;
    });
    rig.left.controller->SetPosition(grip);
    rig.SetGrip(rig.left, 1.0f);
    rig.Step(2);
    ASSERT_TRUE(rifle.BeingHeld());
    // The second hand takes the handle 0.1 m to the side of straight ahead.
    const eng::Vec3 secondHand = grip + eng::Vec3{0.1f, 0.0f, 0.4f};
    rig.right.controller->SetPosition(secondHand);
    // The test moves the handle itself, because a hold without a physics mode would not bring it
    // to the second hand.
    handle->GetTransform().SetPosition(secondHand);
    rig.SetGrip(rig.right, 1.0f);
    rig.Step(2);
    ASSERT_TRUE(handle->BeingHeld());
    eng::Transform* target = rifle.SecondaryLookAtTransform();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetGameObject().GetName(), "LookAtTransformTemp");
    EXPECT_EQ(target->GetParent(), &rig.right.grabber->GetTransform()) << "it follows the second hand";

    rig.Step(30);
    const eng::Vec3 aim = rig.left.grabber->GetTransform().GetForward();
    // The second hand is 0.1 m aside at 0.4 m ahead, about 14 degrees off. A hand still facing
    // straight ahead would score about 0.97, and 0.999 allows some 2.6 degrees.
    EXPECT_GT(eng::Vec3::Dot(aim, (target->GetPosition() - rig.left.grabber->GetTransform().GetPosition()).Normalized()), 0.999f)
        << "the first hand looks at the target";

    rig.SetGrip(rig.right, 0.0f);
    rig.Step(2);
    // The rifle must forget the target and the scene must no longer contain it. Checking just one
    // would miss a target left behind in the scene or a pointer kept to a destroyed one.
    EXPECT_EQ(rifle.SecondaryLookAtTransform(), nullptr);
    EXPECT_EQ(rig.scene->Find("LookAtTransformTemp"), nullptr) << "the temporary target is destroyed";
}

} // namespace

namespace {

TEST(HeldMovementTest, ThePlayersBodyNeverCountsAsTouchingAndHeldObjectsPassThroughIt) {
    GrabRig rig;
    Orvo::Grabbable& cube = HeldCube(rig, Orvo::GrabPhysics::PhysicsJoint);
    auto* joint = rig.right.grabber->GetComponent<eng::ConfigurableJoint>();
    const eng::Vec3 hand = rig.right.controller->GetPosition();
    eng::GameObject& body = rig.scene->CreateObject("PlayerCapsule");
    body.GetTransform().SetPosition(hand + eng::Vec3{0.0f, 0.0f, 0.3f});
    // The capsule's near side is 0.3 - 0.25 = 0.05 m ahead of the hand, so the 0.12 m move below
    // carries the held cube into it.
    auto& mover = body.AddComponent<eng::CharacterController>();
    mover.Radius = 0.25f;
    mover.Height = 1.0f;
    rig.MoveHand(rig.right, hand + eng::Vec3{0.0f, 0.0f, 0.12f}, 5);
    rig.Step(3);
    // The same kind of contact with a plain wall frees the motion, so Limited shows that the
    // player's body was left out of the contact check.
    EXPECT_EQ(joint->XMotion, eng::ConfigurableJointMotion::Limited);
    EXPECT_TRUE(eng::PhysicsWorld::Of(*rig.scene).GetIgnoreCollision(*cube.GetComponent<eng::Collider>(), mover));
}

} // namespace

namespace {

TEST(HeldMovementTest, AGrabIsNotMistakenForAJumpSoTheBreakDistanceHoldsFromTheFirstFrame) {
    GrabRig rig;
    const eng::Vec3 hand = rig.right.controller->GetPosition();
    Orvo::Grabbable& cube = rig.AddCube("Cube", hand, [](eng::GameObject&, Orvo::Grabbable& g) {
        g.BreakDistance = 0.5f;
        g.GrabPhysics = Orvo::GrabPhysics::None;
    });
    rig.SetGrip(rig.right, 1.0f);
    rig.Step(15);
    // The first hold has to end normally, because the place where it ended is what the second grab
    // could be wrongly compared with.
    rig.SetGrip(rig.right, 0.0f);
    rig.Step(15);
    ASSERT_FALSE(cube.BeingHeld());
    // Picked up again a metre from where the last hold ended, then torn away at once.
    const eng::Vec3 elsewhere = hand + eng::Vec3{0, 0, 1.0f};
    cube.GetTransform().SetPosition(elsewhere);
    rig.right.controller->SetPosition(elsewhere);
    // The hand needs a frame with the grip open to find the cube at the new place before it
    // squeezes.
    rig.Step();
    rig.SetGrip(rig.right, 1.0f);
    rig.Step(2);
    ASSERT_TRUE(cube.BeingHeld());
    // The tear comes about five frames, 0.1 s, after the squeeze. If the metre since the last hold
    // counted as a jump, the object would still be within its 0.2 s respite here and would stay in
    // the hand.
    rig.MoveHand(rig.right, elsewhere + eng::Vec3{0.6f, 0, 0}, 3);
    EXPECT_FALSE(cube.BeingHeld());
}

} // namespace
