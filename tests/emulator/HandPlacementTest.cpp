// Hands a mouse can place, in real rooms at a desktop: a key selects a hand, the mouse moves it in
// the plane facing the view, the wheel nearer or farther up to arm's length, a key turns it; the
// other hand stays where it was put, and so do both while the view looks around. The left hand
// aims a teleport where the view looks, and a spot on the surface below each hand shows its height.

#include "emulator/HandDepthCue.h"
#include "emulator/VREmulator.h"
#include "player/LocomotionManager.h"
#include "player/PlayerTeleport.h"
#include "tests/support/DesktopRoom.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>

using eng::KeyCode;
using eng::Vec3;
using testing_support::DesktopRoom;

namespace {

constexpr const char* kEyes = "Player/PlayerCapsule/CameraRig/TrackingSpace/CenterEyeAnchor";
constexpr const char* kLeftHand = "Player/PlayerCapsule/CameraRig/TrackingSpace/LeftHandAnchor";
constexpr const char* kRightHand = "Player/PlayerCapsule/CameraRig/TrackingSpace/RightHandAnchor";
constexpr int kSecondaryButton = 1;

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct GrabRoom {
    GrabRoom() : room("grab-room", dir.File("s.db")) {}

    Vec3 Eyes() const { return room.At(kEyes).GetPosition(); }
    Vec3 Left() const { return room.At(kLeftHand).GetPosition(); }
    Vec3 Right() const { return room.At(kRightHand).GetPosition(); }
    const eng::Transform& View() const { return room.At(kEyes); }

    // Holds `keys` while the mouse moves by `pixels` and the wheel turns by `notches`, for one frame.
    void WithKeys(std::initializer_list<KeyCode> keys, eng::Vec2 pixels, float notches = 0.0f) {
        for (KeyCode key : keys) room.keys->PressKey(key);
        room.keys->MoveMouse(pixels);
        room.keys->ScrollMouse({0.0f, notches});
        room.Step();
        for (KeyCode key : keys) room.keys->ReleaseKey(key);
        room.Step();
    }

    testing_support::TempDir dir;
    DesktopRoom room;
};

} // namespace

TEST(HandPlacement, TheMouseMovesOnlyTheSelectedHandInThePlaneFacingTheView) {
    GrabRoom g;
    g.room.Step(2);
    const Vec3 left = g.Left();
    const Vec3 right = g.Right();
    // The hands start where the emulator first puts them: 0.2 m to each side, 0.2 m below the eyes
    // and 0.5 m in front.
    ExpectNear(right - g.Eyes(), {0.2f, -0.2f, 0.5f});

    // G: the right hand, a millimetre per pixel, right and up the view.
    g.WithKeys({KeyCode::G}, {100.0f, -50.0f});
    ExpectNear(g.Right(), right + Vec3(0.1f, 0.05f, 0.0f));
    ExpectNear(g.Left(), left);

    // The mouse alone moves no hand.
    g.room.keys->MoveMouse({300.0f, 300.0f});
    g.room.Step();
    ExpectNear(g.Right(), right + Vec3(0.1f, 0.05f, 0.0f));

    // Looking up 25 degrees leaves both hands where they were put.
    g.room.keys->PressMouseButton(kSecondaryButton);
    g.room.keys->MoveMouse({0.0f, -200.0f});
    g.room.Step();
    g.room.keys->ReleaseMouseButton(kSecondaryButton);
    g.room.Step();
    ASSERT_NEAR(Vec3::Angle(g.View().GetForward(), Vec3::Forward()), 25.0f, 1e-3f);
    ExpectNear(g.Left(), left);
    ExpectNear(g.Right(), right + Vec3(0.1f, 0.05f, 0.0f));

    // F: the left hand, now up the raised view's screen.
    const Vec3 rightBefore = g.Right();
    g.WithKeys({KeyCode::F}, {0.0f, -100.0f});
    ExpectNear(g.Left(), left + g.View().GetUp() * 0.1f);
    ExpectNear(g.Right(), rightBefore);

    // Both keys: both hands.
    const Vec3 leftBefore = g.Left();
    g.WithKeys({KeyCode::F, KeyCode::G}, {-40.0f, 0.0f});
    ExpectNear(g.Left(), leftBefore - g.View().GetRight() * 0.04f);
    ExpectNear(g.Right(), rightBefore - g.View().GetRight() * 0.04f);
}

TEST(HandPlacement, TheWheelMovesTheHandAlongTheViewNoFartherThanArmsLength) {
    GrabRoom g;
    const Vec3 left = g.Left();
    const Vec3 start = g.Right() - g.Eyes();

    g.WithKeys({KeyCode::G}, {}, 1.0f);  // one notch away: 4 cm along the view
    ExpectNear(g.Right() - g.Eyes(), start + Vec3(0.0f, 0.0f, 0.04f));

    // Far past arm's length: it stops 0.8 m from the eyes, still where it was on the screen.
    g.WithKeys({KeyCode::G}, {}, 100.0f);
    EXPECT_NEAR((g.Right() - g.Eyes()).Magnitude(), 0.8f, 1e-4f);
    ExpectNear(g.Right() - g.Eyes(), {start.x, start.y, std::sqrt(0.8f * 0.8f - 2.0f * 0.2f * 0.2f)});

    g.WithKeys({KeyCode::G}, {}, -100.0f);  // far nearer: it stops 0.15 m in front of the eyes
    ExpectNear(g.Right() - g.Eyes(), {start.x, start.y, 0.15f});

    g.WithKeys({KeyCode::G}, {5000.0f, 0.0f});  // across the view, also no farther than arm's length
    EXPECT_NEAR((g.Right() - g.Eyes()).Magnitude(), 0.8f, 1e-4f);
    ExpectNear(g.Left(), left);
}

TEST(HandPlacement, TheTurnKeyTurnsTheSelectedHandWhereItIs) {
    GrabRoom g;
    const Vec3 right = g.Right();
    const eng::Quat leftTurn = g.room.At(kLeftHand).GetRotation();
    const auto rightForward = [&g] { return g.room.At(kRightHand).GetForward(); };
    // 2 degrees per unit of mouse axis: 50 pixels up tilt it 10 degrees up, then 100 pixels right
    // turn it 20 degrees to the right about the body's up, keeping the tilt.
    g.WithKeys({KeyCode::G, KeyCode::R}, {0.0f, -50.0f});
    EXPECT_NEAR(Vec3::Angle(rightForward(), Vec3::Up()), 80.0f, 1e-3f);
    g.WithKeys({KeyCode::G, KeyCode::R}, {100.0f, 0.0f});
    EXPECT_NEAR(Vec3::Angle(rightForward(), Vec3::Up()), 80.0f, 1e-3f);
    EXPECT_NEAR(g.room.At(kRightHand).GetEulerAngles().y, 20.0f, 1e-3f);
    ExpectNear(g.Right(), right);
    EXPECT_LT(eng::Quat::Angle(g.room.At(kLeftHand).GetRotation(), leftTurn), 1e-3f);
}

TEST(HandPlacement, ASpotOnTheTableBelowTheHandShowsItsHeight) {
    GrabRoom g;
    // The right hand lowered 0.4 m, over the near half of the table (its top at 0.8 m).
    g.WithKeys({KeyCode::G}, {0.0f, 400.0f});
    g.room.Step();
    const auto cues = g.room.scene.FindObjectsOfType<Orvo::HandDepthCue>();
    ASSERT_EQ(cues.size(), 2u);
    const Orvo::HandDepthCue* rightCue = cues[0]->Hand.Get() == &g.room.At(kRightHand) ? cues[0] : cues[1];
    Vec3 ground;
    ASSERT_TRUE(rightCue->GetGround(ground));
    EXPECT_NEAR(ground.x, g.Right().x, 1e-4f);
    EXPECT_NEAR(ground.z, g.Right().z, 1e-4f);
    EXPECT_NEAR(ground.y, 0.8f, 1e-3f);
}

TEST(HandPlacement, WhileTheTeleportAimsTheLeftHandPointsWhereTheViewLooks) {
    testing_support::TempDir dir;
    DesktopRoom room("locomotion-room", dir.File("s.db"));
    room.scene.FindObjectOfType<Orvo::LocomotionManager>()->ChangeLocomotion(Orvo::LocomotionType::Teleport, false);
    const eng::Transform& hand = room.At(kLeftHand);
    const eng::Transform& view = room.At(kEyes);
    room.keys->PressMouseButton(kSecondaryButton);
    room.keys->MoveMouse({0.0f, 160.0f});  // 20 degrees down
    room.Step();
    room.keys->ReleaseMouseButton(kSecondaryButton);
    room.Step();
    const eng::Quat placed = hand.GetRotation();
    ASSERT_GT(Vec3::Angle(hand.GetForward(), view.GetForward()), 19.0f);

    room.keys->PressKey(KeyCode::T);
    room.Step(3);
    EXPECT_LT(Vec3::Angle(hand.GetForward(), view.GetForward()), 1e-2f);
    EXPECT_TRUE(room.scene.FindObjectOfType<Orvo::PlayerTeleport>()->IsAiming());

    room.keys->ReleaseKey(KeyCode::T);
    room.Step(2);
    EXPECT_LT(eng::Quat::Angle(hand.GetRotation(), placed), 1e-2f);
}
