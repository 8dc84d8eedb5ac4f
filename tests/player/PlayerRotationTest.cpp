// Snap and smooth turning from the right stick and the Q and E keys.

#include "tests/player/PlayerRig.h"

#include <gtest/gtest.h>

#include <vector>

using Orvo::InputAxis;
using Orvo::RotationMechanic;
using testing_support::PlayerRig;

namespace {

float Heading(const PlayerRig& rig) { return rig.Body().GetEulerAngles().y; }

// The heading in (-180, 180].
float Signed(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

} // namespace

TEST(PlayerRotation, SnapTurnsOnceEachTimeTheStickCrossesTheThreshold) {
    struct Case {
        const char* what;
        std::vector<float> inputs;    // right stick x, one frame each
        std::vector<float> headings;  // after each frame
    };
    const Case cases[] = {
        {"push and hold turns once", {1, 1, 1}, {45, 45, 45}},
        {"release and push again turns again", {1, 0, 1}, {45, 45, 90}},
        {"rising from 0.5 to 0.8 turns, staying does not", {0.5f, 0.8f, 0.8f}, {0, 45, 45}},
        {"exactly at the threshold turns", {0.75f, 0.75f}, {45, 45}},
        {"left turns the other way", {-1, -1, 0, -0.8f}, {-45, -45, -45, -90}},
        {"straight from right to left", {1, -1}, {45, 0}},
        {"below the threshold nothing", {0.7f, -0.7f}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerRig rig;
        rig.Step(2);
        for (std::size_t i = 0; i < c.inputs.size(); ++i) {
            rig.SetRightStick({c.inputs[i], 0.0f});
            rig.Step();
            EXPECT_NEAR(Signed(Heading(rig)), c.headings[i], 1e-3f) << "frame " << i;
        }
    }
}

TEST(PlayerRotation, QAndESnapTurnOnTheirPressOnly) {
    PlayerRig rig;
    rig.Step(2);
    rig.keys->PressKey(eng::KeyCode::E);
    rig.Step(3);
    EXPECT_NEAR(Heading(rig), 45.0f, 1e-3f);
    rig.keys->ReleaseKey(eng::KeyCode::E);
    rig.keys->PressKey(eng::KeyCode::Q);
    rig.Step();
    rig.keys->PressKey(eng::KeyCode::E);  // both held: only a new press counts
    rig.keys->ReleaseKey(eng::KeyCode::Q);
    rig.Step();
    EXPECT_NEAR(Signed(Heading(rig)), 45.0f, 1e-3f);
}

TEST(PlayerRotation, ASnapTurnIsRecentForOneTenthOfASecond) {
    testing_support::PlayerRigOptions options;
    options.locomotion = Orvo::LocomotionType::Teleport;  // smooth locomotion counts every frame as a move
    PlayerRig rig(options);
    rig.StepSeconds(1.0f);
    ASSERT_FALSE(rig.rotation->RecentlySnapTurned());
    rig.SetRightStick({1.0f, 0.0f});
    rig.Step();
    EXPECT_TRUE(rig.rotation->RecentlySnapTurned());
    rig.Step(4);  // 0.08 s later
    EXPECT_TRUE(rig.rotation->RecentlySnapTurned());
    rig.Step(2);  // 0.12 s
    EXPECT_FALSE(rig.rotation->RecentlySnapTurned());
    EXPECT_TRUE(rig.player->RecentlyMoved());  // the controller heard of the turn: 0.2 s
    rig.Step(5);  // 0.22 s
    EXPECT_FALSE(rig.player->RecentlyMoved());
}

TEST(PlayerRotation, SmoothTurningAtFortyDegreesASecondOutsideTheDeadZone) {
    struct Case {
        float input;
        float degrees;  // after one second
    };
    const Case cases[] = {{1.0f, 40.0f}, {-0.5f, -20.0f}, {0.05f, 0.0f}, {0.1f, 4.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        PlayerRig rig;
        rig.rotation->RotationType = RotationMechanic::Smooth;
        rig.Step(2);
        rig.SetRightStick({c.input, 0.0f});
        rig.Step();  // the bridge reads the stick; this frame turns already
        rig.StepSeconds(1.0f - PlayerRig::FrameSeconds);
        EXPECT_NEAR(Signed(Heading(rig)), c.degrees, 1e-2f);
        EXPECT_FALSE(rig.rotation->RecentlySnapTurned());
    }
}

TEST(PlayerRotation, TheLargestAxisXWinsAndInputOffKeepsThePreviousValue) {
    struct Case {
        float first, second;
        bool turns;  // the result reaches 0.75
    };
    // The first axis reads -0.8: 0 and -0.9 leave -0.8 (a left turn), -0.5 and 0.3 replace it.
    const Case cases[] = {{-0.8f, 0.0f, true}, {-0.8f, -0.9f, true}, {-0.8f, -0.5f, false}, {-0.8f, 0.3f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        PlayerRig rig;
        rig.rotation->inputAxis = {InputAxis::RightThumbStickAxis, InputAxis::LeftThumbStickAxis};
        rig.Step(2);
        rig.SetRightStick({c.first, 0.0f});
        rig.SetLeftStick({c.second, 0.0f});
        rig.Step();
        EXPECT_NEAR(Signed(Heading(rig)), c.turns ? -45.0f : 0.0f, 1e-3f);
    }

    PlayerRig off;
    off.Step(2);
    off.rotation->AllowInput = false;
    off.SetRightStick({1.0f, 0.0f});
    off.Step(3);
    EXPECT_NEAR(Heading(off), 0.0f, 1e-3f);
    off.rotation->AllowInput = true;  // the stick was below the threshold when input stopped
    off.Step();
    EXPECT_NEAR(Heading(off), 45.0f, 1e-3f);
}
