// Smooth locomotion on a real floor: speeds from the stick and the keys, sprinting, jumping, falling,
// the axis choice, and frames that must not move the player at all.

#include "platform/desktop/KeyCode.h"
#include "tests/player/PlayerRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

using Orvo::InputAxis;
using Orvo::LocomotionType;
using eng::KeyCode;
using testing_support::PlayerRig;
using testing_support::PlayerRigOptions;

namespace {

// Infinity fails as well as NaN, and one bad component is enough.
bool Finite(eng::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

// Each case gets a fresh rig and runs for exactly one second, so the distance in metres can be
// compared directly with the speed in metres per second.
TEST(SmoothLocomotion, SpeedsFromTheStickAndTheKeysWithSprint) {
    struct Case {
        const char* what;
        eng::Vec2 stick;
        std::vector<KeyCode> keys;
        eng::Vec3 velocity;  // world metres per second on a capsule facing +z
    };
    // Each axis is scaled on its own: 1.25 forward and 1.0 sideways, or 1.5 and 1.25 when
    // sprinting. Half forward gives 0.5 × 1.25 = 0.625, and a full diagonal keeps both full
    // speeds. Keys count as a full push, and opposite keys add up to zero.
    const Case cases[] = {
        {"full forward", {0, 1}, {}, {0, 0, 1.25f}},
        {"full back", {0, -1}, {}, {0, 0, -1.25f}},
        {"forward sprinting", {0, 1}, {KeyCode::LeftShift}, {0, 0, 1.5f}},
        {"full sideways", {1, 0}, {}, {1.0f, 0, 0}},
        {"sideways sprinting", {-1, 0}, {KeyCode::LeftShift}, {-1.25f, 0, 0}},
        {"diagonal, not normalised", {1, 1}, {}, {1.0f, 0, 1.25f}},
        {"half forward", {0, 0.5f}, {}, {0, 0, 0.625f}},
        {"W", {0, 0}, {KeyCode::W}, {0, 0, 1.25f}},
        {"Up arrow and D", {0, 0}, {KeyCode::UpArrow, KeyCode::D}, {1.0f, 0, 1.25f}},
        {"S and A sprinting", {0, 0}, {KeyCode::S, KeyCode::A, KeyCode::LeftShift}, {-1.25f, 0, -1.5f}},
        {"W and S cancel", {0, 0}, {KeyCode::W, KeyCode::S}, {0, 0, 0}},
        {"keys ignored while the stick moves", {0.5f, 0}, {KeyCode::W}, {0.5f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerRig rig;
        rig.Step(5);  // standing on the floor
        for (KeyCode key : c.keys) rig.keys->PressKey(key);
        rig.SetLeftStick(c.stick);
        rig.Step();  // the bridge and the keys read the input
        // Taken after the frame that first reads the input, so exactly 50 moving frames are
        // measured: 50 × 0.02 × 1.25 = 1.25 m.
        const eng::Vec3 start = rig.Body().GetPosition();
        rig.StepSeconds(1.0f);
        const eng::Vec3 moved = rig.Body().GetPosition() - start;
        EXPECT_NEAR(moved.x, c.velocity.x, 1e-3f);
        EXPECT_NEAR(moved.y, 0.0f, 1e-3f);
        EXPECT_NEAR(moved.z, c.velocity.z, 1e-3f);
        EXPECT_TRUE(rig.player->RecentlyMoved());
    }
}

TEST(SmoothLocomotion, MovesAlongTheCapsulesHeading) {
    PlayerRig rig;
    rig.rotation->AllowInput = false;
    // Only the head is turned here, by a quarter turn, and a forward push must then give 1.25 m
    // along x and nothing along z.
    rig.head->SetLocalRotation(eng::Quat::Euler(0.0f, 90.0f, 0.0f));  // the player looks along +x
    rig.Step(5);
    rig.SetLeftStick({0.0f, 1.0f});
    rig.Step();
    const eng::Vec3 start = rig.Body().GetPosition();
    rig.StepSeconds(1.0f);
    EXPECT_NEAR(rig.Body().GetPosition().x - start.x, 1.25f, 1e-3f);
    EXPECT_NEAR(rig.Body().GetPosition().z - start.z, 0.0f, 1e-3f);
}

TEST(SmoothLocomotion, AJumpRisesAtJumpForceAndFallsBackUnderGravity) {
    PlayerRig rig;
    rig.Step(5);
    const float ground = rig.Body().GetPosition().y;
    // Held for a single frame, so the rise comes from one press and nothing asks for another jump
    // on landing.
    rig.keys->PressKey(KeyCode::Space);
    rig.Step();
    rig.keys->ReleaseKey(KeyCode::Space);
    float highest = ground;
    bool landed = false;
    // The rise takes 3 / 7.1 = 0.42 s, about 21 frames, and the whole jump about twice that, so
    // 100 frames leave ample room.
    for (int frame = 0; frame < 100 && !landed; ++frame) {
        rig.Step();
        highest = std::max(highest, rig.Body().GetPosition().y);
        // The first frames are skipped so that a grounded reading around take-off isn't taken for
        // the landing. Frame 5 is still well inside the rise.
        landed = frame > 5 && rig.player->IsGrounded();
    }
    // 3 m/s up, 7.1 m/s² down: 3² / (2 × 7.1) = 0.634 m, a little less in steps of 1/50 s.
    EXPECT_NEAR(highest - ground, 0.634f, 0.04f);
    EXPECT_TRUE(landed);
    EXPECT_NEAR(rig.Body().GetPosition().y, ground, 1e-3f);
}

TEST(SmoothLocomotion, AJumpFromStandingRisesAsHighAsAfterWalkingWhereverThePlayerWasPut) {
    // Where the rooms and teleports put a player: the capsule touching the floor or inside its skin;
    // where the mover leaves it: at its skin; after a walk; and with a headset, whose height grows the
    // capsule into the floor on the first frame.
    struct Case {
        const char* what;
        float y;
        bool walk;
        bool headset;
    };
    const float skin = 0.08f;
    const Case cases[] = {
        {"touching the floor", PlayerRig::StandingHeight - skin, false, false},
        {"inside its skin", PlayerRig::StandingHeight - 0.5f * skin, false, false},
        {"at its skin", PlayerRig::StandingHeight, false, false},
        {"touching the floor, then walked", PlayerRig::StandingHeight - skin, true, false},
        {"with a headset worn", PlayerRig::StandingHeight, false, true},
    };
    // 3 m/s up, losing 7.1 m/s every frame of 1/50 s, moved by each frame's speed until it turns.
    float expectedRise = 0.0f;
    for (float v = 3.0f - 7.1f * PlayerRig::FrameSeconds; v > 0.0f; v -= 7.1f * PlayerRig::FrameSeconds) {
        expectedRise += v * PlayerRig::FrameSeconds;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerRig rig;
        rig.Body().SetLocalPosition({0.0f, c.y, 0.0f});
        if (c.headset) {
            rig.WearHeadset(true);
            rig.head->SetLocalPosition({0.0f, 1.6f, 0.0f});
        }
        if (c.walk) {
            rig.SetLeftStick({0.0f, 1.0f});
            rig.StepSeconds(0.5f);
            rig.SetLeftStick({0.0f, 0.0f});
        }
        rig.Step(5);
        EXPECT_NEAR(rig.player->DistanceFromGround, 0.0f, 1e-3f);
        EXPECT_TRUE(rig.player->IsGrounded());
        const float ground = rig.Body().GetPosition().y;

        rig.keys->PressKey(KeyCode::Space);
        rig.Step();
        rig.keys->ReleaseKey(KeyCode::Space);
        rig.Step();
        EXPECT_FALSE(rig.player->IsGrounded());  // the first frame in the air
        float highest = rig.Body().GetPosition().y;
        for (int frame = 0; frame < 40; ++frame) {
            rig.Step();
            highest = std::max(highest, rig.Body().GetPosition().y);
        }
        EXPECT_NEAR(highest - ground, expectedRise, 2e-3f);
        EXPECT_TRUE(rig.player->IsGrounded());
        EXPECT_NEAR(rig.Body().GetPosition().y, ground, 1e-3f);
    }
}

TEST(SmoothLocomotion, FallsWithGravityAndStopsOnTheGround) {
    PlayerRig rig;
    rig.Body().SetLocalPosition({0.0f, 10.0f, 0.0f});
    rig.Step();  // starts; this frame's fall begins
    const float startY = rig.Body().GetPosition().y;
    rig.StepSeconds(0.5f);
    // 25 frames of v -= 7.1 × 0.02, each moving v × 0.02: 7.1 × 0.02² × (26 × 27 / 2 - 1) down.
    const float expectedDrop = 7.1f * 0.02f * 0.02f * (26.0f * 27.0f / 2.0f - 1.0f);
    // The sum comes to 0.00284 × 350 = 0.994 m, which leaves the capsule about 9 m up, so it can't
    // be grounded yet.
    EXPECT_NEAR(startY - rig.Body().GetPosition().y, expectedDrop, 1e-2f);
    EXPECT_FALSE(rig.player->IsGrounded());
    // The fall from 10 m takes about 1.6 s in all, so three more seconds cover the landing and
    // time to settle.
    rig.StepSeconds(3.0f);
    EXPECT_TRUE(rig.player->IsGrounded());
    EXPECT_NEAR(rig.Body().GetPosition().y, PlayerRig::StandingHeight, 1e-3f);
}

TEST(SmoothLocomotion, WithGravitySwitchedOffTheVerticalSpeedIsFrozen) {
    PlayerRig rig;
    rig.Body().SetLocalPosition({0.0f, 10.0f, 0.0f});
    // Ten frames of falling build up about 10 × 7.1 × 0.02 = 1.42 m/s, the speed that must then
    // stay the same.
    rig.StepSeconds(0.2f);
    rig.player->ToggleGravity(false);
    const float a = rig.Body().GetPosition().y;
    rig.Step(10);
    const float b = rig.Body().GetPosition().y;
    rig.Step(10);
    const float c = rig.Body().GetPosition().y;
    EXPECT_LT(b, a);
    // Both spans last 0.2 s, so each should drop about 0.284 m. With gravity still on, the second
    // would be about 0.284 m longer than the first. The check before this one rules out a capsule
    // that simply hangs still, which would also give equal spans.
    EXPECT_NEAR(a - b, b - c, 1e-4f);  // falling on at the speed it had
}

TEST(SmoothLocomotion, TheLongestNonZeroAxisWinsInListOrder) {
    struct Case {
        eng::Vec2 left, right;
        eng::Vec3 velocity;
    };
    // The expected speed shows which stick won: 0.8 forward gives 0.8 × 1.25 = 1.0, while 0.2
    // would give 0.25 and 0.4 would give 0.5. In the last case the first axis reads zero and the
    // second takes over.
    const Case cases[] = {
        {{0, 0.2f}, {0, 0.8f}, {0, 0, 1.0f}},    // a larger right stick push replaces a small left one
        {{0, 0.8f}, {0, 0}, {0, 0, 1.0f}},       // a zero reading never replaces a non-zero one
        {{0, 0.8f}, {0, 0.4f}, {0, 0, 1.0f}},    // a shorter one does not either
        {{0, 0}, {0.5f, 0}, {0.5f, 0, 0}},
    };
    for (const Case& c : cases) {
        PlayerRig rig;
        // The right stick also feeds turning, so that is switched off to keep the capsule facing
        // +z and the expected velocities in world axes.
        rig.rotation->AllowInput = false;
        rig.smooth->inputAxis = {InputAxis::LeftThumbStickAxis, InputAxis::RightThumbStickAxis};
        rig.Step(5);
        rig.SetLeftStick(c.left);
        rig.SetRightStick(c.right);
        rig.Step();
        const eng::Vec3 start = rig.Body().GetPosition();
        rig.StepSeconds(1.0f);
        const eng::Vec3 moved = rig.Body().GetPosition() - start;
        EXPECT_NEAR(moved.x, c.velocity.x, 1e-3f);
        EXPECT_NEAR(moved.z, c.velocity.z, 1e-3f);
    }
}

TEST(SmoothLocomotion, DisabledOrTeleportingItNeitherMovesNorFalls) {
    PlayerRigOptions options;
    options.locomotion = LocomotionType::Teleport;
    PlayerRig rig(options);
    // Starting 3 m up with the stick pushed makes both faults visible: a fall would change y and a
    // walk would change z. The capsule can only hang there because the rig also turns off the
    // teleport's own gravity.
    rig.Body().SetLocalPosition({0.0f, 3.0f, 0.0f});
    rig.SetLeftStick({0.0f, 1.0f});
    rig.StepSeconds(1.0f);
    EXPECT_FALSE(rig.smooth->GetEnabled());
    // Compared exactly, since a capsule that nothing moves keeps the very position it was given.
    EXPECT_EQ(rig.Body().GetPosition(), (eng::Vec3{0.0f, 3.0f, 0.0f}));
}

TEST(SmoothLocomotion, APausedFrameAndAStillStickMoveNothingAndMakeNoNaN) {
    PlayerRig rig;
    rig.Step(5);
    const eng::Vec3 standing = rig.Body().GetPosition();
    rig.SetLeftStick({0.0f, 1.0f});
    // With a time step of zero, any speed worked out as distance over time would be 0 / 0, hence
    // the finite check on the velocity below.
    for (int i = 0; i < 3; ++i) rig.scene->Step(0.0f);  // a paused game: no time passes
    EXPECT_EQ(rig.Body().GetPosition(), standing);
    EXPECT_TRUE(Finite(rig.capsule->GetVelocity()));

    // The stick is centred before time runs again, so the frames that follow test a zero-length
    // input, which would turn into NaN if it were normalised by dividing by its length.
    rig.SetLeftStick({0.0f, 0.0f});
    rig.Step(3);
    EXPECT_TRUE(Finite(rig.Body().GetPosition()));
    EXPECT_TRUE(Finite(rig.capsule->GetVelocity()));
    // Height gets a small tolerance here, unlike the paused check, because time passes and the
    // capsule is again being held up by the floor.
    EXPECT_NEAR(rig.Body().GetPosition().y, standing.y, 1e-4f);
}
