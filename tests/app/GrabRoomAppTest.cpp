// The grab room as a user runs it: the real vantrel-vr, headless, with input scripts that throw a
// cube from the table, turn a held velocity cube with the hand and pull the far ball into the hand;
// read back from the scene dump.

#include "tests/support/HeadlessRun.h"
#include "tests/support/TempDir.h"

#include "platform/core/Quat.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>

namespace {

constexpr const char* kRightGrabber = "Player/PlayerCapsule/CameraRig/TrackingSpace/RightHandAnchor/RightGrabber";
constexpr float kTableTop = 0.8f;
// Where the play space stands without a headset: 1.65 m above the camera rig, which the standing
// capsule holds 0.055 m above the floor (its 0.08 m skin less the rig's 0.025 m offset).
constexpr float kPlaySpaceHeight = 1.65f + 0.055f;

using testing_support::HeadlessRun;

// The grab room after `frames` frames of `script`, as its dump.
nlohmann::json RunGrabRoom(const testing_support::TempDir& dir, const std::string& script, int frames) {
    return HeadlessRun::Dump(dir, "grab-room", script, frames);
}

const auto& Find = HeadlessRun::Find;
const auto& Component = HeadlessRun::Component;

// The world rotation of the dumped object at `path`: the local rotations down the path, composed.
eng::Quat WorldRotation(const nlohmann::json& dump, const std::string& path) {
    eng::Quat rotation = eng::Quat::Identity();
    std::string along;
    std::istringstream names(path);
    for (std::string name; std::getline(names, name, '/');) {
        along += (along.empty() ? "" : "/") + name;
        const nlohmann::json& angles = (*Find(dump, along))["localEulerAngles"];
        rotation = rotation * eng::Quat::Euler({angles[0].get<float>(), angles[1].get<float>(), angles[2].get<float>()});
    }
    return rotation;
}

} // namespace

TEST(GrabRoom, ACubeSqueezedRaisedAndSwungSidewaysIsHeldThenThrownWithTheHandsSpeedTimesTwo) {
    testing_support::TempDir dir;
    // Frame 70: the hand went onto the kinematic cube, closed, and rose 0.3 m; it holds the cube
    // where the hand is (0.51 m below the play space).
    const nlohmann::json held = RunGrabRoom(dir, "grab-throw-cube.json", 70);
    const nlohmann::json* inHand = Find(held, std::string(kRightGrabber) + "/KinematicCube");
    ASSERT_NE(inHand, nullptr) << "the cube is not in the right hand";
    EXPECT_NEAR((*inHand)["position"][1].get<float>(), kPlaySpaceHeight - 0.51f, 0.01f);
    EXPECT_GT((*inHand)["position"][1].get<float>(), kTableTop + 0.25f);
    EXPECT_EQ(Component(*inHand, "Grabbable")["BeingHeld"], true);
    const nlohmann::json* grabber = Find(held, kRightGrabber);
    ASSERT_NE(grabber, nullptr);
    EXPECT_EQ(Component(*grabber, "Grabber")["HeldGrabbable"], std::string(kRightGrabber) + "/KinematicCube");

    // Frame 94: swung sideways at 2 m/s, the grip opened at frame 90: the cube is back in its group,
    // flying at the hand's averaged 2 m/s times the throw multiplier of 2, and the hand is empty.
    const nlohmann::json thrown = RunGrabRoom(dir, "grab-throw-cube.json", 94);
    const nlohmann::json* cube = Find(thrown, "Cubes/KinematicCube");
    ASSERT_NE(cube, nullptr) << "the cube was not given back to its parent";
    const nlohmann::json& body = Component(*cube, "Rigidbody");
    EXPECT_EQ(body["IsKinematic"], false);
    EXPECT_NEAR(body["Velocity"][0].get<float>(), 4.0f, 0.2f);
    EXPECT_NEAR(body["Velocity"][1].get<float>(), 0.0f, 0.5f);  // gravity has begun to pull it down
    EXPECT_NEAR(body["Velocity"][2].get<float>(), 0.0f, 0.05f);
    EXPECT_GT((*cube)["position"][0].get<float>(), 0.4f);  // past where the hand let go (0.36 m)
    EXPECT_GT((*cube)["position"][1].get<float>(), kTableTop + 0.25f);
    EXPECT_EQ(Component(*cube, "Grabbable")["BeingHeld"], false);
    EXPECT_TRUE(Component(*Find(thrown, kRightGrabber), "Grabber")["HeldGrabbable"].is_null());
}

TEST(GrabRoom, AGripWithTheHandPointedAtTheFarBallPullsItIntoTheHand) {
    testing_support::TempDir dir;
    // The hand at (0, 1.05, 0.3) points down the room at the ball on its pedestal 2.5 m ahead.
    const nlohmann::json midway = RunGrabRoom(dir, "grab-pull-far-ball.json", 30);
    const nlohmann::json* flying = Find(midway, "FarBall");
    ASSERT_NE(flying, nullptr);
    const float z = (*flying)["position"][2].get<float>();
    EXPECT_LT(z, 2.7f);  // on its way
    EXPECT_GT(z, 0.35f);

    const nlohmann::json arrived = RunGrabRoom(dir, "grab-pull-far-ball.json", 150);
    const nlohmann::json* ball = Find(arrived, std::string(kRightGrabber) + "/FarBall");
    ASSERT_NE(ball, nullptr) << "the ball is not in the right hand";
    EXPECT_NEAR((*ball)["position"][2].get<float>(), 0.3f, 0.02f);
    EXPECT_EQ(Component(*ball, "Grabbable")["BeingHeld"], true);
    EXPECT_EQ(Component(*Find(arrived, kRightGrabber), "Grabber")["HeldGrabbable"], std::string(kRightGrabber) + "/FarBall");
}

TEST(GrabRoom, AVelocityCubeTakenInAHandTurned45DegreesAndLiftedStaysWithin2DegreesOfTheHand) {
    testing_support::TempDir dir;
    // The hand, rolled 45 degrees, takes the cube on the table (frame 20), which presses it flat
    // there; at frame 92 it lifts it 0.3 m, and from then on the cube must turn to the hand and stay.
    for (const int frame : {160, 230, 300}) {
        SCOPED_TRACE(frame);
        const nlohmann::json dump = RunGrabRoom(dir, "grab-velocity-cube-turned.json", frame);
        std::string cube;
        for (const std::string& at :
             {std::string(kRightGrabber) + "/VelocityCube", std::string("VelocityCube"), std::string("Cubes/VelocityCube")}) {
            if (Find(dump, at)) cube = at;
        }
        ASSERT_FALSE(cube.empty());
        EXPECT_EQ(Component(*Find(dump, cube), "Grabbable")["BeingHeld"], true);
        const float off = eng::Quat::Angle(WorldRotation(dump, cube), WorldRotation(dump, kRightGrabber));
        EXPECT_LT(off, 2.0f) << "degrees between the cube and the hand";
    }
}
