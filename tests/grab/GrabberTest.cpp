// The grabber's decisions from grip and trigger, and the hand's velocity history that throws use.

#include "tests/grab/GrabRig.h"
#include "tests/support/LogCapture.h"

#include "platform/core/Mathf.h"
#include "platform/scene/Transform.h"

#include <gtest/gtest.h>

#include <cmath>

using testing_support::GrabRig;

namespace {

// A cube at the right hand's reach.
Orvo::Grabbable& CubeAtRightHand(GrabRig& rig, Orvo::GrabButton button = Orvo::GrabButton::Inherit,
                                 Orvo::HoldType hold = Orvo::HoldType::Inherit) {
    // The cube goes where the controller is at the time of the call, so a test that moves the hand
    // must do so first. With the default arguments both settings stay Inherit, which leaves the
    // choice to the grabber's own defaults.
    return rig.AddCube("Cube", rig.right.controller->GetPosition(), [&](eng::GameObject&, Orvo::Grabbable& g) {
        g.GrabButton = button;
        g.Grabtype = hold;
    });
}

TEST(GrabberTest, AGripSqueezedBeforeReachingTheObjectGrabsOnlyWithinItsFirstHalfSecond) {
    struct Case {
        const char* name;
        float secondsSqueezedInOpenAir;
        bool grabs;
    };
    const Case cases[] = {
        {"squeezed as the hand arrives", 0.0f, true},
        {"squeezed 0.3 s before", 0.3f, true},
        {"squeezed 0.6 s before", 0.6f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GrabRig rig;
        Orvo::Grabbable& cube = rig.AddCube("Cube", {0.5f, 1.0f, 1.0f});
        rig.Step();
        // The grip closes while the hand is still away from the cube, so the time a squeeze counts
        // as fresh runs from here and not from the arrival.
        rig.SetGrip(rig.right, 1.0f);
        rig.StepSeconds(c.secondsSqueezedInOpenAir);
        // The move and the two frames after it add a little to the age of the squeeze. The 0.3 s
        // case is still under half a second when the hand arrives, and the 0.6 s case was over it
        // before the hand set out.
        rig.MoveHand(rig.right, {0.5f, 1.0f, 1.0f}, 2);
        rig.Step(2);
        // Both ends of the hold are compared with the expected result, so a grabber and an object
        // that disagree fail in the grabbing and the non-grabbing cases alike.
        EXPECT_EQ(rig.right.grabber->HeldGrabbable == &cube, c.grabs);
        EXPECT_EQ(cube.BeingHeld(), c.grabs);
    }
}

TEST(GrabberTest, AStaleGripGrabsAgainOnceReleasedBelowTheReleaseAmountAndSqueezedAgain) {
    GrabRig rig;
    Orvo::Grabbable& cube = rig.AddCube("Cube", {0.5f, 1.0f, 1.0f});
    rig.SetGrip(rig.right, 1.0f);
    rig.StepSeconds(0.6f);
    rig.MoveHand(rig.right, {0.5f, 1.0f, 1.0f}, 2);
    rig.Step(2);
    // The rest of the test means nothing if the old squeeze has already grabbed, so it stops here
    // in that case.
    ASSERT_FALSE(rig.right.grabber->HoldingItem());
    rig.SetGrip(rig.right, 0.3f);  // between the two amounts: still not fresh
    rig.Step(2);
    // This rise from 0.3 to 1.0 looks like a new squeeze, but the grip never fell below the
    // release amount in between, so it must not grab.
    rig.SetGrip(rig.right, 1.0f);
    rig.Step(2);
    EXPECT_FALSE(rig.right.grabber->HoldingItem());
    rig.SetGrip(rig.right, 0.1f);
    // The grabber has to see the low value in a frame of its own. Without this step it would go
    // straight from 1.0 to 0.95 and find no release.
    rig.Step();
    rig.SetGrip(rig.right, 0.95f);
    rig.Step();
    EXPECT_EQ(rig.right.grabber->HeldGrabbable, &cube);
}

TEST(GrabberTest, ATriggerObjectIsGrabbedAtTheGripAmountHoweverLongTheTriggerWasHeld) {
    GrabRig rig;
    rig.SetTrigger(rig.right, 1.0f);
    // Two seconds is four times the half second after which a grip goes stale, so a trigger
    // treated like the grip would fail to grab below.
    rig.StepSeconds(2.0f);
    Orvo::Grabbable& cube = CubeAtRightHand(rig, Orvo::GrabButton::Trigger);
    // The trigger eases from 1.0 to 0.9 and never rises while the cube is there. The grab must
    // therefore come from the amount itself and not from a fresh press.
    rig.SetTrigger(rig.right, 0.9f);
    rig.Step(2);
    EXPECT_EQ(rig.right.grabber->HeldGrabbable, &cube);
    rig.SetTrigger(rig.right, 0.1f);
    rig.Step();
    EXPECT_FALSE(rig.right.grabber->HoldingItem());
}

TEST(GrabberTest, ToggleTakesHoldOnOnePressAndLetsGoOnTheNext) {
    GrabRig rig;
    Orvo::Grabbable& cube = CubeAtRightHand(rig, Orvo::GrabButton::Grip, Orvo::HoldType::Toggle);
    // The hand gets to see the cube with the grip open, so the squeeze that follows is a press
    // made within reach.
    rig.Step(2);
    rig.SetGrip(rig.right, 1.0f);
    rig.Step();
    EXPECT_EQ(rig.right.grabber->HeldGrabbable, &cube) << "the frame of the first press grabs";
    // Ten frames with the grip held down would switch the hold on and off repeatedly if the toggle
    // acted on the held value instead of on the press.
    rig.Step(10);
    rig.SetGrip(rig.right, 0.0f);
    rig.Step(5);
    EXPECT_EQ(rig.right.grabber->HeldGrabbable, &cube) << "holding and letting go of the button changes nothing";
    rig.SetGrip(rig.right, 1.0f);
    rig.Step();
    EXPECT_FALSE(rig.right.grabber->HoldingItem()) << "the next press releases";
}

TEST(GrabberTest, InheritOnBothSidesWarnsAndFallsBackToHoldDownWithTheGrip) {
    testing_support::LogCapture log;
    GrabRig rig;
    // The cube made below also keeps Inherit for both settings, so neither side names a hold type
    // or a button and the grabber has to fall back.
    rig.right.grabber->DefaultHoldType = Orvo::HoldType::Inherit;
    rig.right.grabber->DefaultGrabButton = Orvo::GrabButton::Inherit;
    Orvo::Grabbable& cube = CubeAtRightHand(rig);
    rig.Step(2);
    rig.SetGrip(rig.right, 1.0f);
    rig.Step();
    EXPECT_EQ(rig.right.grabber->HeldGrabbable, &cube);
    EXPECT_TRUE(log.Contains(
        "Inherit found on both Grabber and Grabbable. Consider updating the Grabber's DefaultHoldType"));
    // Opening the grip tells the two hold types apart: a toggled hold would survive it, as the
    // toggle test shows, while a hold-down one ends.
    rig.SetGrip(rig.right, 0.0f);
    rig.Step();
    EXPECT_FALSE(rig.right.grabber->HoldingItem()) << "held down: released with the grip";
}

TEST(GrabberTest, AGrabberOnNoHandNeverGrabsByInput) {
    GrabRig rig;
    // The simulated controller still reports a full grip and a full trigger below. The hand side
    // is the one thing changed, so it alone must stop the grab.
    rig.right.grabber->HandSide = Orvo::ControllerHand::None;
    CubeAtRightHand(rig);
    rig.Step(2);
    rig.SetGrip(rig.right, 1.0f);
    rig.SetTrigger(rig.right, 1.0f);
    rig.Step(5);
    EXPECT_FALSE(rig.right.grabber->HoldingItem());
}

TEST(GrabberTest, TheAveragedVelocityCoversTheLastTwoFramesAndAPausedFrameAddsNoSample) {
    GrabRig rig;
    // One frame at rest gives the velocity history a position to measure the first move from.
    rig.Step();
    eng::Transform& hand = *rig.right.controller;
    // Per-frame moves along x: 0.02, 0.04, then 0.06 m, i.e. 1, 2 and 3 m/s.
    for (float step : {0.02f, 0.04f, 0.06f}) {
        hand.SetPosition(hand.GetPosition() + eng::Vec3{step, 0, 0});
        rig.Step();
    }
    EXPECT_NEAR(rig.right.grabber->GetGrabberVelocity().x, 3.0f, 1e-3f);
    // A mean over three frames would give (1 + 2 + 3) / 3 = 2 m/s and the last frame alone 3 m/s,
    // so 2.5 pins the window to two.
    EXPECT_NEAR(rig.right.grabber->GetGrabberAveragedVelocity().x, 2.5f, 1e-3f) << "mean of 2 and 3 m/s";

    // With the time scale at zero the frame lasts no time, and dividing the 0.1 m move by it would
    // give an infinite velocity. That is why the results are checked for being finite as well as
    // for their value.
    rig.scene->GetClock().TimeScale = 0.0f;
    hand.SetPosition(hand.GetPosition() + eng::Vec3{0.1f, 0, 0});
    rig.Step();
    const eng::Vec3 paused = rig.right.grabber->GetGrabberAveragedVelocity();
    EXPECT_TRUE(std::isfinite(paused.x) && std::isfinite(paused.y) && std::isfinite(paused.z));
    EXPECT_NEAR(paused.x, 2.5f, 1e-3f);
    EXPECT_TRUE(std::isfinite(rig.right.grabber->GetGrabberAveragedAngularVelocity().x));

    rig.scene->GetClock().TimeScale = 1.0f;
    rig.Step();
    // The remembered position has to follow the hand during the pause. If it did not, the 0.1 m
    // would be divided by the first running frame and read as 0.1 / 0.02 = 5 m/s.
    EXPECT_NEAR(rig.right.grabber->GetGrabberVelocity().x, 0.0f, 1e-3f)
        << "the move made while paused is not counted on resuming";
}

TEST(GrabberTest, AngularVelocityTakesTheShortWayRound) {
    struct Case {
        float degreesPerFrame;
        float expectedRadiansPerSecond;
    };
    // 350 degrees one way is 10 degrees the other.
    const Case cases[] = {{10.0f, 10.0f * eng::Mathf::Deg2Rad / 0.02f}, {350.0f, -10.0f * eng::Mathf::Deg2Rad / 0.02f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degreesPerFrame);
        GrabRig rig;
        rig.Step();
        // The whole turn happens in one frame. Ten degrees is 0.1745 rad, which over 0.02 s gives
        // about 8.73 rad/s. Taken the long way, 350 degrees would read as about 305 rad/s instead
        // of -8.73.
        rig.right.controller->SetRotation(eng::Quat::AngleAxis(c.degreesPerFrame, eng::Vec3::Up()));
        rig.Step();
        const eng::Vec3 w = rig.right.grabber->GetGrabberAngularVelocity();
        EXPECT_NEAR(w.y, c.expectedRadiansPerSecond, 0.05f);
        EXPECT_NEAR(w.x, 0.0f, 1e-3f);
    }
}

} // namespace
