// The grab room as its file lays it out, played with simulated controllers: each physics mode's cube
// taken from the table and raised, the mug that offers its grip to the left hand only, the rod held
// in two hands, the signal cube's wired reactions and the grab area.

#include "grab/Grabbable.h"
#include "grab/Grabber.h"
#include "grab/GrabberArea.h"
#include "modules/Modules.h"
#include "platform/reflect/TypeRegistry.h"
#include "tests/grab/GrabRoomRig.h"

#include <gtest/gtest.h>

using testing_support::GrabRoomRig;

namespace {

// Paths from the scene root, which have to match the hierarchy in the room's file; the tests
// dereference what Find returns for them.
constexpr const char* kRightGrabber = "Player/PlayerCapsule/CameraRig/TrackingSpace/RightHandAnchor/RightGrabber";
constexpr const char* kLeftGrabber = "Player/PlayerCapsule/CameraRig/TrackingSpace/LeftHandAnchor/LeftGrabber";

// One room at a time: the input bridge of a second scene would stand down for the first one's.
class GrabRoom : public ::testing::Test {
protected:
    // Runs once before the first test, because GrabRoomRig's loader looks types up in the global
    // registry.
    static void SetUpTestSuite() { RegisterModules(eng::TypeRegistry::Global()); }
};

// Puts the hand on `where`, waits for the room to settle, and closes the grip.
void GrabWith(GrabRoomRig& room, eng::SimulatedDevice& hand, eng::Vec3 where) {
    // The grip closes after ten frames at the new place, about 0.14 s at 72 frames a second, so
    // the grab starts with the hand already at the object. The grip stays closed on return, and
    // callers that want a release must set it to 0.
    room.PlaceHand(hand, where);
    room.Step(10);
    room.SetGrip(hand, 1.0f);
    room.Step(3);
}

eng::Vec3 PositionOf(const GrabRoomRig& room, const char* path) { return room.scene.FindByPath(path)->GetTransform().GetPosition(); }

} // namespace

TEST_F(GrabRoom, EachCubeIsTakenFromTheTableAndAllButTheNoneCubeRiseWithTheHand) {
    struct Case {
        const char* cube;
        bool follows;
    };
    const Case cases[] = {{"JointCube", true}, {"KinematicCube", true}, {"VelocityCube", true}, {"FixedJointCube", true}, {"NoneCube", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cube);
        GrabRoomRig room;
        auto* cube = room.Find<Orvo::Grabbable>((std::string("Cubes/") + c.cube).c_str());
        ASSERT_NE(cube, nullptr);
        const eng::Vec3 start = cube->GetTransform().GetPosition();
        GrabWith(room, *room.right, start);
        ASSERT_TRUE(cube->BeingHeld());
        EXPECT_EQ(room.Find<Orvo::Grabber>(kRightGrabber)->HeldGrabbable.Get(), cube);

        room.PlaceHand(*room.right, start + eng::Vec3{0.0f, 0.2f, 0.0f});
        room.Step(36);
        const eng::Vec3 now = cube->GetTransform().GetPosition();
        EXPECT_NEAR(now.y, c.follows ? start.y + 0.2f : start.y, 0.03f);
        EXPECT_NEAR(now.x, start.x, 0.03f);
        EXPECT_NEAR(now.z, start.z, 0.03f);
    }
}

TEST_F(GrabRoom, TheMugsGripPointServesTheLeftHandOnlyAndTheRightHandTakesItWithoutOne) {
    for (bool leftHand : {true, false}) {
        SCOPED_TRACE(leftHand ? "left hand" : "right hand");
        GrabRoomRig room;
        GrabWith(room, leftHand ? *room.left : *room.right, PositionOf(room, "LeftHandedMug/LeftGrip"));
        auto* mug = room.Find<Orvo::Grabbable>("LeftHandedMug");
        ASSERT_TRUE(mug->BeingHeld());
        EXPECT_EQ(mug->ActiveGrabPoint() != nullptr, leftHand);
    }
}

TEST_F(GrabRoom, TheRodHeldAtItsRearGripLiesAlongTheLineToTheLeftHandOnItsFrontHandle) {
    GrabRoomRig room;
    // Found now: held, the rod rides below the hand and its path changes.
    const eng::Transform& rearGrip = room.scene.FindByPath("Rod/RearGrip")->GetTransform();
    const eng::Transform& frontHandle = room.scene.FindByPath("Rod/FrontHandle")->GetTransform();
    GrabWith(room, *room.right, rearGrip.GetPosition());
    auto* rod = room.Find<Orvo::Grabbable>("Rod");
    ASSERT_TRUE(rod->BeingHeld());
    GrabWith(room, *room.left, frontHandle.GetPosition());
    auto* handle = frontHandle.GetGameObject().GetComponent<Orvo::Grabbable>();
    ASSERT_TRUE(handle->BeingHeld());
    EXPECT_EQ(room.Find<Orvo::Grabber>(kLeftGrabber)->HeldGrabbable.Get(), handle);
    room.Step();
    EXPECT_NE(rod->SecondaryLookAtTransform(), nullptr);

    // Lifted off the table, then the front hand rises and moves towards the player: the rod turns to
    // lie along the line from the rear hand to the front hand.
    const auto* rear = room.Find<Orvo::Grabber>(kRightGrabber);
    const auto* front = room.Find<Orvo::Grabber>(kLeftGrabber);
    const eng::Vec3 up{0.0f, 0.25f, 0.0f};
    room.PlaceHand(*room.right, rearGrip.GetPosition() + up);
    room.PlaceHand(*room.left, frontHandle.GetPosition() + up);
    room.Step(36);
    room.PlaceHand(*room.left, frontHandle.GetPosition() + eng::Vec3{0.0f, 0.15f, -0.1f});
    room.Step(72);
    const eng::Vec3 hands = front->GetTransform().GetPosition() - rear->GetTransform().GetPosition();
    const eng::Vec3 along = frontHandle.GetPosition() - rearGrip.GetPosition();
    EXPECT_LT(eng::Vec3::Angle(along, hands), 3.0f) << "degrees between the rod and the line between the hands";

    room.SetGrip(*room.left, 0.0f);
    room.Step(5);
    EXPECT_FALSE(handle->BeingHeld());
    EXPECT_EQ(rod->SecondaryLookAtTransform(), nullptr);
    EXPECT_TRUE(rod->BeingHeld());
}

TEST_F(GrabRoom, TheSignalCubeLightsItsReadyLightForANearHandAndTheLampWhileHeld) {
    GrabRoomRig room;
    eng::GameObject* ready = room.scene.FindByPath("ReadyLight");
    eng::GameObject* lamp = room.scene.FindByPath("Lamp");
    ASSERT_TRUE(ready && lamp);
    EXPECT_FALSE(ready->GetActiveSelf());
    // Walks through approach, grab, release and departure in order. The ready light follows the
    // hand's nearness and the lamp follows the hold, so after the release the lamp is off while
    // the hand is still at the cube.
    room.PlaceHand(*room.right, PositionOf(room, "SignalCube"));
    room.Step(3);
    EXPECT_TRUE(ready->GetActiveSelf());
    EXPECT_FALSE(lamp->GetActiveSelf());
    room.SetGrip(*room.right, 1.0f);
    room.Step(2);
    EXPECT_TRUE(lamp->GetActiveSelf());
    room.SetGrip(*room.right, 0.0f);
    room.Step(2);
    EXPECT_FALSE(lamp->GetActiveSelf());
    room.PlaceHand(*room.right, {0.4f, 1.5f, 0.2f});
    room.Step(3);
    EXPECT_FALSE(ready->GetActiveSelf());
}

// InArea is read before, during and after the visit. The null at the start shows that the hand's
// resting pose lies outside the area, so the later match comes from the move.
TEST_F(GrabRoom, TheGrabAreaNamesTheRightHandWhileItIsEmptyInside) {
    GrabRoomRig room;
    auto* area = room.Find<Orvo::GrabberArea>("GrabArea");
    ASSERT_NE(area, nullptr);
    room.Step(3);
    EXPECT_EQ(area->InArea.Get(), nullptr);
    room.PlaceHand(*room.right, PositionOf(room, "GrabArea"));
    room.Step(3);
    EXPECT_EQ(area->InArea.Get(), room.Find<Orvo::Grabber>(kRightGrabber));
    room.PlaceHand(*room.right, {0.4f, 1.5f, 0.2f});
    room.Step(3);
    EXPECT_EQ(area->InArea.Get(), nullptr);
}
