// The door: its sounds over a swing, the latch that the handle draws in, and the hold of a latched
// door that is let go once the handle is turned.

#include "controls/DoorHelper.h"
#include "grab/Grabbable.h"
#include "grab/Grabber.h"
#include "platform/core/Quat.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Transform.h"
#include "tests/controls/ControlsRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

namespace {

using eng::Quat;
using eng::Vec3;
using testing_support::ControlsRig;

// References into the rig's scene, valid only while the rig and the placed door exist.
struct DoorParts {
    eng::GameObject& door;
    eng::GameObject& panel;
    Orvo::DoorHelper& helper;
    eng::Transform& handleModel;
    eng::Transform& latch;
};

DoorParts PlaceDoor(ControlsRig& rig) {
    eng::GameObject& door = rig.Place("Door");
    eng::GameObject& panel = ControlsRig::Part(door, "Panel");
    return {door, panel, *panel.GetComponent<Orvo::DoorHelper>(), ControlsRig::Part(door, "Panel/HandlePivot/HandleModel").GetTransform(),
            ControlsRig::Part(door, "Panel/LatchSlot/Latch").GetTransform()};
}

// Swings the panel through `angles` (degrees open), one frame each, by turning it on its hinge.
void Swing(ControlsRig& rig, eng::GameObject& panel, const std::vector<float>& angles) {
    // The closed panel sits at a local yaw of 180, so 40 degrees open is a yaw of 220. Setting the
    // rotation directly gives the helper exactly the angles the test lists.
    for (float a : angles) {
        panel.GetTransform().SetLocalRotation(Quat::Euler({0, 180.0f + a, 0}));
        rig.Step();
    }
}

// Both ends are included: from 0 to 40 in steps of 2, n is 20 and the list has 21 angles. It runs
// downwards when `to` is the smaller. The ends must lie at least half a step apart, or n becomes 0
// and the division has no valid result.
std::vector<float> Ramp(float from, float to, float step) {
    std::vector<float> out;
    const int n = static_cast<int>(std::lround(std::fabs(to - from) / step));
    for (int i = 0; i <= n; ++i) out.push_back(from + (to - from) * static_cast<float>(i) / static_cast<float>(n));
    return out;
}

// opens and closes are the sounds expected from one swing out to `widest` and back.
struct SwingCase {
    friend void PrintTo(const SwingCase& c, std::ostream* os) { *os << "widest " << c.widest; }
    float widest;
    int opens;
    int closes;
};

class DoorSwing : public ::testing::TestWithParam<SwingCase> {};

TEST_P(DoorSwing, OpenSoundPastTenDegreesCloseSoundOnlyAfterThirty) {
    ControlsRig rig;
    DoorParts d = PlaceDoor(rig);
    // Without this the latch would hold the panel, and the test is about the sounds alone.
    d.helper.RequireHandleTurnToOpen = false;
    rig.Step();
    // The second round shows that a finished swing readies the sounds again, hence the doubled
    // counts below.
    for (int round = 0; round < 2; ++round) {
        Swing(rig, d.panel, Ramp(0, GetParam().widest, 2));
        Swing(rig, d.panel, Ramp(GetParam().widest, 0, 2));
    }
    EXPECT_EQ(rig.Played("DrawerOpen"), 2 * GetParam().opens);
    EXPECT_EQ(rig.Played("DrawerClose"), 2 * GetParam().closes);
}

// 40 passes both limits and gives both sounds, 20 passes ten but not thirty and so closes
// silently, and 8 gives none.
INSTANTIATE_TEST_SUITE_P(Widths, DoorSwing,
                         ::testing::Values(SwingCase{40, 1, 1}, SwingCase{20, 1, 0}, SwingCase{8, 0, 0}));

TEST(Door, LatchFollowsTheHandleTurnAndIsFullyInFromHalfTheTurn) {
    ControlsRig rig;
    DoorParts d = PlaceDoor(rig);
    rig.Step();
    // The latch's resting place; drawing it in lowers its local x, so the travel is home - x.
    const float home = d.latch.GetLocalPosition().x;
    struct Case {
        float turn;
        float inBy;
    };
    // 55 divides by zero in the latch's curve; past it the turn is clamped.
    for (Case c : {Case{0, 0}, Case{11, 0.00625f}, Case{27.5f, 0.025f}, Case{40, 0.025f}, Case{55, 0.025f}, Case{70, 0.025f}}) {
        // The handle model rests at a yaw of 270 and turning lowers it, so a turn of 11 is a yaw
        // of 259. The expected travel fits 0.025 * turn / (55 - turn), capped at 0.025: 11 / 44 is
        // a quarter, giving 0.00625, and 27.5 / 27.5 already gives the full 0.025.
        d.handleModel.SetLocalEulerAngles({0, 270.0f - c.turn, 0});
        rig.Step();
        const float x = d.latch.GetLocalPosition().x;
        ASSERT_TRUE(std::isfinite(x)) << "turn " << c.turn;
        EXPECT_NEAR(home - x, c.inBy, 1e-4f) << "turn " << c.turn;
        // The reported turn is not capped with the latch: at 70 it still reads 70.
        EXPECT_NEAR(d.helper.DegreesTurned, c.turn, 1e-3f);
    }
}

TEST(Door, LatchedDoorHoldsUntilAHandTurnsItsHandleThenSwingsOpen) {
    ControlsRig rig;
    DoorParts d = PlaceDoor(rig);
    auto& body = *d.panel.GetComponent<eng::Rigidbody>();
    rig.Step();
    // One second of steady torque about the vertical axis. The latched body is kinematic, so the
    // torque does not move it and the angle can be compared with exactly zero.
    for (int i = 0; i < 50; ++i) {
        body.AddTorque({0, 20, 0});
        rig.Step();
    }
    EXPECT_TRUE(d.helper.IsLocked());
    EXPECT_TRUE(body.IsKinematic);
    EXPECT_EQ(d.helper.GetAngle(), 0.0f) << "a latched door does not move when pushed";

    // A hand takes the handle and presses it down, then pulls it towards the room (-z).
    eng::GameObject& handle = ControlsRig::Part(d.door, "Panel/HandleAnchor/Handle");
    const Vec3 start = handle.GetTransform().GetPosition();
    Orvo::Grabber& hand = rig.Hand("Hand", start);
    rig.Step();  // the grabber makes its joint on its first frame
    ControlsRig::Hold(hand, *handle.GetComponent<Orvo::Grabbable>());
    // 25 frames of 4 mm lower the hand by 10 cm in half a second. Small steps let the handle
    // follow through the grab joint, where a single jump would pull on it abruptly.
    for (int i = 1; i <= 25; ++i) {
        hand.GetTransform().SetPosition(start + Vec3{0, -0.004f * static_cast<float>(i), 0});
        rig.Step();
    }
    EXPECT_GT(d.helper.DegreesTurned, 10.0f);
    EXPECT_FALSE(d.helper.IsLocked());
    EXPECT_LT(d.latch.GetLocalPosition().x, -0.02f) << "the latch is drawn in";
    const Vec3 pressed = hand.GetTransform().GetPosition();
    // Starting from the pressed position keeps the handle down while the hand moves 40 cm towards
    // the room in one second.
    for (int i = 1; i <= 50; ++i) {
        hand.GetTransform().SetPosition(pressed + Vec3{0, 0, -0.008f * static_cast<float>(i)});
        rig.Step();
    }
    EXPECT_FALSE(body.IsKinematic);
    EXPECT_GT(d.helper.GetAngle(), 10.0f) << "the unlatched door swings open";
    // Counted from the start of the test, so the pushes against the latched door must have been
    // silent as well.
    EXPECT_EQ(rig.Played("DrawerOpen"), 1);
}

} // namespace
