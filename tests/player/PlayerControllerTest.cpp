// The player controller on a real scene: capsule sizing, the camera rig, ground distance, the start
// position, the vertical bounds, moving platforms, recent moves, and the capsule companions.

#include "emulator/VREmulator.h"
#include "platform/desktop/Application.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/CharacterConstraint.h"
#include "player/CharacterYOffset.h"
#include "player/MovingPlatform.h"
#include "player/PlayerScaler.h"
#include "tests/player/PlayerRig.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

using Orvo::LocomotionType;
using testing_support::LogCapture;
using testing_support::PlayerRig;
using testing_support::PlayerRigOptions;

namespace {

// These tests check how the player controller sizes, places and bounds its capsule, and how
// companion components move or scale other objects beside it. Each test builds its own PlayerRig
// from Teleporting(), so without gravity a height set by hand stays put while frames are stepped.
// A typical test writes public fields, poses the head or capsule, steps a few frames and reads the
// result back. Settings the controller takes up at its start, such as the elevation bounds, the
// gravity strength and the rig's own placement, have to be written before the first Step.
PlayerRigOptions Teleporting() {
    PlayerRigOptions options;
    options.locomotion = LocomotionType::Teleport;  // no gravity: the capsule stays where it is put
    return options;
}

} // namespace

TEST(OrvoPlayerController, CapsuleHeightFollowsTheHeadWithAOneMetreFloorWithoutAHeadset) {
    struct Case {
        bool worn;
        float headHeight;
        float minimum;
        float expected;
    };
    // Height = head + (-0.025) - skin (0.08), clamped; without a headset never below 1.0 while the
    // authored minimum is below 1.
    const Case cases[] = {
        {false, 0.5f, 0.4f, 1.0f},   {false, 1.7f, 0.4f, 1.595f}, {true, 0.3f, 0.4f, 0.4f},
        {true, 0.7f, 0.4f, 0.595f},  {true, 1.7f, 0.4f, 1.595f},  {false, 0.5f, 1.2f, 1.2f},
        {true, 5.0f, 0.4f, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "worn " << c.worn << ", head " << c.headHeight << ", minimum " << c.minimum);
        PlayerRig rig(Teleporting());
        rig.player->MinimumCapsuleHeight = c.minimum;
        rig.WearHeadset(c.worn);
        rig.head->SetLocalPosition({0.0f, c.headHeight, 0.0f});
        rig.Step(2);  // the height uses the head height of the frame before
        EXPECT_NEAR(rig.capsule->Height, c.expected, 1e-5f);
        // The centre stays fixed whatever the height, so a taller capsule grows equally up and
        // down, and its feet sink lower relative to its object.
        EXPECT_EQ(rig.capsule->Center, (eng::Vec3{0.0f, -0.25f, 0.0f}));
        // The camera height is the raw head height, without the offset, the skin or the clamping:
        // it stays 0.3 where the capsule is held at 0.4.
        EXPECT_FLOAT_EQ(rig.player->CameraHeight, c.headHeight);
    }
}

// The raise needs both the option and an absent headset, which puts the rig at 0.5775; with either
// one missing it stays at -1.0725. The value is local to the capsule's object, so it does not
// depend on where the player stands.
TEST(OrvoPlayerController, CameraRigSitsAtTheCapsuleFeetRaisedWithoutAHeadset) {
    struct Case {
        bool worn;
        bool elevate;
        float expected;  // centre -0.25 - half the height (1.595) + (-0.025), plus 1.65 when raised
    };
    const Case cases[] = {{false, true, -1.0725f + 1.65f}, {false, false, -1.0725f}, {true, true, -1.0725f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "worn " << c.worn << ", elevate " << c.elevate);
        PlayerRig rig(Teleporting());
        rig.player->ElevateCameraIfNoHMDPresent = c.elevate;
        rig.WearHeadset(c.worn);
        rig.head->SetLocalPosition({0.0f, 1.7f, 0.0f});
        rig.Step(3);
        EXPECT_NEAR(rig.cameraRig->GetLocalPosition().y, c.expected, 1e-5f);
    }
}

TEST(OrvoPlayerController, GroundDistanceIsRoundedToThousandthsWithHalvesToEven) {
    struct Case {
        float above;      // capsule object above the floor
        float skinWidth;
        float expected;   // above - 0.25 - 0.5 - skin, to three decimals
    };
    // 2.5 m is an eighth of the 20 m ray, so the hit lies exactly on the floor and the distance
    // before rounding is exactly a half thousandth in the first two cases.
    const Case cases[] = {
        {2.5f, 0.0625f, 1.688f},  // 1687.5 rounds up to the even 1688
        {2.5f, 0.1875f, 1.562f},  // 1562.5 rounds down to the even 1562
        {2.5f, 0.08f, 1.67f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "skin " << c.skinWidth);
        PlayerRig rig(Teleporting());
        // The widths 0.0625 and 0.1875 are exact in binary, so 2.5 - 0.75 - 0.0625 is 1.6875 with
        // no error and really lands on a tie. A width like 0.08 could not test the tie rule.
        rig.capsule->SkinWidth = c.skinWidth;
        rig.Body().SetLocalPosition({0.0f, c.above, 0.0f});
        rig.Step(2);
        // Exact equality is intended: a tolerance of a thousandth would also accept 1.687, the
        // neighbour that the tie rule has to reject.
        EXPECT_EQ(rig.player->DistanceFromGround, c.expected);
        EXPECT_FALSE(rig.player->IsGrounded());
    }
}

TEST(OrvoPlayerController, NoGroundWithinTwentyMetresReadsAsFarAway) {
    PlayerRigOptions options = Teleporting();
    options.floor = false;
    PlayerRig rig(options);
    rig.Step(2);
    // 9999 stands for "nothing hit", so code that compares the distance with a small limit sees
    // the player as off the ground without a special case.
    EXPECT_EQ(rig.player->DistanceFromGround, 9999.0f);
    EXPECT_FALSE(rig.player->IsGrounded());

    // The same setup with a floor reads zero and grounded, which ties the far reading to the
    // absent floor.
    PlayerRig standing(Teleporting());
    standing.Step(2);
    EXPECT_EQ(standing.player->DistanceFromGround, 0.0f);
    EXPECT_TRUE(standing.player->IsGrounded());
}

// The controller's object has to end at the origin with no rotation, while the capsule keeps the
// world position and heading the rig was given. The move is made in the first frame and logged
// once.
TEST(OrvoPlayerController, ARigAwayFromTheOriginHandsItsPlaceToTheCapsule) {
    LogCapture log;
    PlayerRig rig(Teleporting());
    eng::Transform& root = rig.player->GetTransform();
    root.SetPosition({2.0f, 0.0f, 3.0f});
    root.SetEulerAngles({0.0f, 90.0f, 0.0f});
    rig.Step();
    EXPECT_EQ(root.GetPosition(), eng::Vec3::Zero());
    EXPECT_EQ(root.GetLocalEulerAngles(), eng::Vec3::Zero());
    EXPECT_NEAR(rig.Body().GetPosition().x, 2.0f, 1e-5f);
    EXPECT_NEAR(rig.Body().GetPosition().z, 3.0f, 1e-5f);
    EXPECT_NEAR(rig.Body().GetEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(log.Count("Player position not set to 0. Moving player to : (2, 0, 3)"), 1);

    LogCapture quiet;
    // A rig already at the origin takes the other branch: nothing is moved, and the message must
    // not appear in later frames either.
    PlayerRig atOrigin(Teleporting());
    atOrigin.Step(3);
    EXPECT_FALSE(quiet.AnyContains("Player position not set to 0"));
}

// The start height of 0.83 must lie inside the bounds. A minimum of 10 comes down to 0.83, a
// maximum of -5 goes up to 0.83, and the opposite bound is left as authored.
TEST(OrvoPlayerController, StartBoundsWidenToTheStartHeight) {
    struct Case {
        float minimum, maximum;
        const char* warning;
        float expectedMinimum, expectedMaximum;
    };
    const Case cases[] = {
        {10.0f, 6000.0f, "Initial Starting Position is lower than Minimum Elevation. Increasing Min Elevation to 0.83", 0.83f,
         6000.0f},
        {-6000.0f, -5.0f, "Initial Starting Position is greater than Maximum Elevation. Reducing Max Elevation to 0.83",
         -6000.0f, 0.83f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        LogCapture log;
        PlayerRig rig(Teleporting());
        rig.player->MinElevation = c.minimum;
        rig.player->MaxElevation = c.maximum;
        rig.Step();
        // The text is matched with its number, so both the wording and the way 0.83 is printed are
        // part of what is checked.
        EXPECT_EQ(log.Count(c.warning), 1);
        EXPECT_FLOAT_EQ(rig.player->MinElevation, c.expectedMinimum);
        EXPECT_FLOAT_EQ(rig.player->MaxElevation, c.expectedMaximum);
    }
}

TEST(OrvoPlayerController, ARigPlacedAwayFromTheOriginTakesItsStartAndBoundsFromWhereTheCapsuleIsPlaced) {
    LogCapture log;
    PlayerRig rig(Teleporting());
    // The rig stands on the floor's height above it, its capsule as high again: placed, the capsule
    // stands on the floor, at 0.83.
    rig.player->GetTransform().SetPosition({2.0f, PlayerRig::StandingHeight, 3.0f});
    // Before placement the capsule is at 0.83 + 0.83 = 1.66, and afterwards at 0.83. A minimum of
    // 2 is above both, so the corrected value tells which height was used: 1.66 would leave the
    // placed capsule below its own minimum.
    rig.player->MinElevation = 2.0f;
    rig.StepSeconds(2.0f);
    EXPECT_EQ(log.Count("Initial Starting Position is lower than Minimum Elevation. Increasing Min Elevation to 0.83"), 1);
    EXPECT_FLOAT_EQ(rig.player->MinElevation, PlayerRig::StandingHeight);
    // Two seconds of frames give a wrongly chosen bound time to show itself as a return to the
    // start.
    EXPECT_EQ(log.Count("Player out of bounds; Returning to initial position."), 0);
    EXPECT_NEAR(eng::Vec3::Distance(rig.Body().GetPosition(), {2.0f, PlayerRig::StandingHeight, 3.0f}), 0.0f, 0.01f);
}

TEST(OrvoPlayerController, OutOfBoundsReturnsToTheStartOncePerFixedStep) {
    const char* line = "Player out of bounds; Returning to initial position.";
    for (float height : {-20.0f, 20.0f}) {
        SCOPED_TRACE(height);
        LogCapture log;
        PlayerRig rig(Teleporting());
        rig.player->MinElevation = -10.0f;
        rig.player->MaxElevation = 10.0f;
        rig.Step();
        // The start is read after the first frame, once the controller has settled it, and before
        // the capsule is thrown out of bounds.
        const eng::Vec3 start = rig.Body().GetPosition();
        // Moving x and z as well shows that the whole start position is restored, not just the
        // height.
        rig.Body().SetPosition({1.0f, height, 1.0f});
        rig.scene->Step(3 * PlayerRig::FrameSeconds);  // three fixed steps: the first one returns it
        EXPECT_EQ(log.Count(line), 1);
        EXPECT_EQ(rig.Body().GetPosition(), start);
        rig.Step(5);
        // Back inside the bounds, the capsule must not trigger the return again in the frames that
        // follow.
        EXPECT_EQ(log.Count(line), 1);
    }
}

TEST(OrvoPlayerController, StandingOnAMovingPlatformRidesItUntilTheGapReachesOneCentimetre) {
    PlayerRig rig(Teleporting());
    eng::GameObject& platform = rig.scene->CreateObject("Platform");
    // The box is 1 m high and centred at 0.5, so its top is at y = 1, and the capsule stands on it
    // at 1.83.
    platform.GetTransform().SetPosition({5.0f, 0.5f, 0.0f});
    platform.AddComponent<eng::BoxCollider>().Size = {2.0f, 1.0f, 2.0f};
    platform.AddComponent<Orvo::MovingPlatform>();
    rig.Body().SetPosition({5.0f, 1.0f + PlayerRig::StandingHeight, 0.0f});
    rig.Step(2);
    ASSERT_EQ(rig.player->DistanceFromGround, 0.0f);
    // Riding works by parenting: the capsule's object becomes a child of the platform, so any move
    // of the platform carries it.
    EXPECT_EQ(rig.Body().GetParent(), &platform.GetTransform());

    platform.GetTransform().SetPosition({6.0f, 0.5f, 0.0f});  // the platform carries the player along
    // No frame is stepped in between, so the shift to x = 6 comes from the parenting alone.
    EXPECT_NEAR(rig.Body().GetPosition().x, 6.0f, 1e-5f);

    // One centimetre above the top is already too far. With no gravity to close the gap, the
    // capsule is handed back to the controller's object.
    rig.Body().SetPosition({6.0f, 1.01f + PlayerRig::StandingHeight, 0.0f});
    rig.Step(2);
    EXPECT_EQ(rig.Body().GetParent(), &rig.player->GetTransform());
}

TEST(OrvoPlayerController, AHeadTurnOfMoreThanADegreeCountsAsAMoveForAFifthOfASecond) {
    PlayerRig rig(Teleporting());
    // With turning input off, the head is the only thing that can change the heading.
    rig.rotation->AllowInput = false;
    // A second of stillness lets any move counted during the start run out, so the later result
    // belongs to the head turn.
    rig.StepSeconds(1.0f);
    ASSERT_FALSE(rig.player->RecentlyMoved());
    rig.head->SetLocalRotation(eng::Quat::Euler(0.0f, 1.5f, 0.0f));
    rig.Step();
    EXPECT_NEAR(rig.Body().GetEulerAngles().y, 1.5f, 1e-3f);  // the capsule takes the head's heading
    EXPECT_TRUE(rig.player->RecentlyMoved());
    rig.Step(9);  // 0.18 s after the turn
    EXPECT_TRUE(rig.player->RecentlyMoved());
    rig.Step(2);  // 0.22 s
    EXPECT_FALSE(rig.player->RecentlyMoved());
}

TEST(OrvoPlayerController, TheCapsuleSlidesToTheHeadAndWallsStopIt) {
    PlayerRig rig(Teleporting());
    eng::GameObject& wall = rig.scene->CreateObject("Wall");
    wall.GetTransform().SetPosition({1.0f, 1.0f, 0.0f});
    wall.AddComponent<eng::BoxCollider>().Size = {0.2f, 2.0f, 4.0f};
    rig.Step();
    rig.head->SetLocalPosition({0.5f, 1.6f, 0.0f});  // the tracked head steps to the side
    rig.Step();
    // Nothing is in the way yet: the wall's near face is at 1.0 - 0.1 = 0.9, so the capsule gets
    // right under the head.
    EXPECT_NEAR(rig.Body().GetPosition().x, 0.5f, 1e-3f);
    // The capsule's own slide must not be added to the head: that would put it at 1.0 instead of
    // 0.5.
    EXPECT_NEAR(rig.head->GetPosition().x, 0.5f, 1e-3f);  // the head stays where it is tracked

    rig.head->SetLocalPosition({1.5f, 1.6f, 0.0f});  // through the wall: the capsule stops before it
    rig.Step();
    // The stopping point is only bracketed: past the old position, but no further than 0.65, where
    // a capsule of radius 0.25 would touch the wall's face at 0.9.
    EXPECT_GT(rig.Body().GetPosition().x, 0.5f);
    EXPECT_LT(rig.Body().GetPosition().x, 0.9f - 0.25f + 1e-3f);
    EXPECT_NEAR(rig.head->GetPosition().x, 1.5f, 1e-3f);
}

TEST(OrvoPlayerController, GravitySwitchesOffAndBackToItsStrengthAtStart) {
    PlayerRig rig(Teleporting());
    // This is set before the first frame because the strength found at the start is the one
    // restored later.
    rig.player->GravityAmount = 9.0f;
    rig.Step();
    rig.player->ToggleGravity(false);
    EXPECT_FALSE(rig.player->GravityEnabled);
    // Switching off overwrites the amount itself, so switching on again depends on the remembered
    // 9, not on what the field holds.
    EXPECT_EQ(rig.player->GravityAmount, 0.0f);
    rig.player->ToggleGravity(true);
    EXPECT_EQ(rig.player->GravityAmount, 9.0f);
}

TEST(CharacterConstraint, SlidesItsOwnCapsuleUnderTheHead) {
    PlayerRig rig(Teleporting());
    rig.capsule->SetEnabled(false);  // out of the other capsule's way
    eng::GameObject& other = rig.scene->CreateObject("Other", &rig.player->GetTransform());
    other.GetTransform().SetPosition({-2.0f, PlayerRig::StandingHeight, 0.0f});
    // This capsule is given the dimensions of the rig's own, so StandingHeight puts it on the
    // floor too.
    auto& otherCapsule = other.AddComponent<eng::CharacterController>();
    otherCapsule.Radius = 0.25f;
    otherCapsule.Height = 1.0f;
    otherCapsule.Center = {0.0f, -0.25f, 0.0f};
    other.AddComponent<Orvo::CharacterConstraint>();
    rig.Step(2);
    EXPECT_NEAR(other.GetTransform().GetPosition().x, rig.head->GetPosition().x, 1e-3f);
    EXPECT_NEAR(other.GetTransform().GetPosition().z, rig.head->GetPosition().z, 1e-3f);
}

// Parent has no parent of its own, so the height is measured from the world. The child's local y
// cancels the parent's: at 0.7 it is -1.7, at -2 it is 1, and both give a world y of -1. Local x
// and z are kept.
TEST(CharacterYOffset, StaysOneMetreBelowItsGrandparent) {
    PlayerRig rig(Teleporting());
    eng::GameObject& parent = rig.scene->CreateObject("Parent");
    eng::GameObject& child = rig.scene->CreateObject("Child", &parent.GetTransform());
    child.GetTransform().SetLocalPosition({0.3f, 0.0f, 0.4f});
    child.AddComponent<Orvo::CharacterYOffset>();
    for (float height : {0.7f, -2.0f}) {
        parent.GetTransform().SetLocalPosition({0.0f, height, 0.0f});
        rig.Step();
        EXPECT_EQ(child.GetTransform().GetLocalPosition(), (eng::Vec3{0.3f, -1.0f - height, 0.4f}));
        EXPECT_NEAR(child.GetTransform().GetPosition().y, -1.0f, 1e-6f);
    }
}

// H and a stick pushed down shrink, J and a stick pushed up grow. At 1 per second the lower bound
// is reached after 0.9 s and the upper after 1 s, so five seconds of held input run well past
// both.
TEST(PlayerScaler, GrowsAndShrinksWithinItsBoundsHoweverLongTheInputIsHeld) {
    struct Case {
        eng::KeyCode key;
        float stickY;
        float expected;
    };
    const Case cases[] = {
        {eng::KeyCode::H, 0.0f, 0.1f}, {eng::KeyCode::J, 0.0f, 2.0f},
        {eng::KeyCode::None, -0.8f, 0.1f}, {eng::KeyCode::None, 0.8f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stick " << c.stickY);
        PlayerRig rig(Teleporting());
        rig.rotation->AllowInput = false;
        eng::GameObject& scaled = rig.scene->CreateObject("Scaled");
        auto& scaler = rig.scene->CreateObject("Scaler").AddComponent<Orvo::PlayerScaler>();
        scaler.ScaleObjects.emplace_back(&scaled.GetTransform());
        if (c.key != eng::KeyCode::None) rig.keys->PressKey(c.key);
        rig.SetRightStick({0.0f, c.stickY});
        rig.Step();
        const float afterOneFrame = scaler.Scale;
        // The first frame changes the scale by 0.02 for keys and stick alike. A stick at 0.8 does
        // not give 0.016, so how far it is pushed does not set the speed. The direction is checked
        // by the final value.
        EXPECT_NEAR(std::fabs(afterOneFrame - 1.0f), PlayerRig::FrameSeconds, 1e-5f);
        rig.StepSeconds(5.0f);
        EXPECT_FLOAT_EQ(scaler.Scale, c.expected);
        // The listed object takes the scale on all three axes, although the scaler sits on a
        // different object.
        EXPECT_EQ(scaled.GetTransform().GetLocalScale(), (eng::Vec3{c.expected, c.expected, c.expected}));
    }
}

TEST(OrvoPlayerController, TheDesktopMouseTurnsTheBodyWhereItStands) {
    PlayerRig rig(Teleporting());
    rig.scene->GetSystem<eng::Application>()->SetDevelopmentMode(true);
    rig.scene->CreateObject("Emulator").AddComponent<Orvo::VREmulator>();
    // Standing away from the origin matters: a turn about the origin would swing the body to
    // another x and z, while a turn in place leaves both alone.
    rig.Body().SetPosition({2.0f, PlayerRig::StandingHeight, 5.0f});
    rig.Step(2);
    rig.keys->PressMouseButton(1);
    rig.keys->MoveMouse({360.0f, 0.0f});  // "Mouse X" 36: 45 degrees
    rig.Step();
    EXPECT_NEAR(rig.Body().GetEulerAngles().y, 45.0f, 1e-3f);
    EXPECT_NEAR(rig.Body().GetPosition().x, 2.0f, 1e-4f);
    EXPECT_NEAR(rig.Body().GetPosition().z, 5.0f, 1e-4f);
}
