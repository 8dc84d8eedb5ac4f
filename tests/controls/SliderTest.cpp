// The slider's and the joystick's percentages, and the drawer that a hand pulls open on its slider.

#include "controls/JoystickControl.h"
#include "controls/Slider.h"
#include "grab/Grabbable.h"
#include "grab/Grabber.h"
#include "platform/core/Mathf.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Transform.h"
#include "tests/controls/ControlsRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using eng::Vec3;
using testing_support::ControlsRig;

// Sliders, joysticks and a drawer are driven frame by frame here, and the percentages and events
// they report are compared with worked values. The slider tests set a knob's local x from a list
// of these cases, step the rig and read the percentage back. The joystick tests do the same with
// tilts. The last tests let a hand hold the object, so the reading follows from the hand's
// movement. Range values have to be set before the first step, and listeners added before the
// frames they are to count.
struct SlideCase {
    float x;
    float percent;
};

// The percentage each local x reads, one frame each, and how many change events that took.
void ExpectPercentages(ControlsRig& rig, eng::GameObject& knob, Orvo::Slider& slider, const std::vector<SlideCase>& cases) {
    for (SlideCase c : cases) {
        Vec3 p = knob.GetTransform().GetLocalPosition();
        // Keeps y and z as they are, so the reading can change through x alone.
        knob.GetTransform().SetLocalPosition({c.x, p.y, p.z});
        rig.Step();
        // An exact comparison of floats works because the slider reports whole percentages.
        EXPECT_EQ(slider.SlidePercentage(), c.percent) << "at x = " << c.x;
    }
}

TEST(Slider, PercentOfTheJointsTravelAndOnlyChangesFire) {
    ControlsRig rig;
    eng::GameObject& knob = ControlsRig::Part(rig.Place("Slider"), "Knob");
    // A limit of 0.1 reaches to both sides of the joint's centre, so the travel runs from -0.1 to
    // 0.1 and the centre reads 50.
    knob.GetComponent<eng::ConfigurableJoint>()->LinearLimit.Limit = 0.1f;  // before the slider's start
    knob.GetComponent<eng::Rigidbody>()->IsKinematic = true;                // placed by the test alone
    auto& slider = *knob.GetComponent<Orvo::Slider>();
    std::vector<float> fired;
    slider.onSliderChange.AddListener([&](float v) { fired.push_back(v); });
    // 0.0991 lies 0.1991 along a travel of 0.2, which is 99.55 percent and rounds to 100, so the
    // last three readings near the end are equal.
    ExpectPercentages(rig, knob, slider, {{-0.1f, 0}, {0.0f, 50}, {0.1f, 100}, {0.0991f, 100}, {0.0995f, 100}, {0.0f, 50}});
    // Six frames give three events: the opening 0 fires none, nor do the two repeats of 100.
    EXPECT_EQ(fired, (std::vector<float>{50, 100, 50})) << "moves within one whole percentage fire nothing";
}

TEST(Slider, UnevenRangeIsMeasuredFromItsLowerEnd) {
    ControlsRig rig;
    eng::GameObject& knob = rig.scene.CreateObject("Knob");
    auto& slider = knob.AddComponent<Orvo::Slider>();
    // The two ends are set on the slider directly, before its first frame. The span is 0.3, so x =
    // 0 is 0.05 / 0.3 of the way, 16.7 percent, and reads 17.
    slider.slideRangeLow = -0.05f;
    slider.slideRangeHigh = 0.25f;
    // From the upper end these would read 67, 117 and 167.
    ExpectPercentages(rig, knob, slider, {{-0.05f, 0}, {0.1f, 50}, {0.25f, 100}, {0.0f, 17}});
}

TEST(Slider, TravelOfNoLengthReadsZeroAndFiresNothing) {
    ControlsRig rig;
    eng::GameObject& knob = rig.scene.CreateObject("Knob");
    auto& slider = knob.AddComponent<Orvo::Slider>();
    slider.slideRangeLow = slider.slideRangeHigh = 0.1f;
    int fired = 0;
    slider.onSliderChange.AddListener([&](float) { ++fired; });
    // Dividing by the length of this travel would give infinity at 0.2 and -0.3, and 0 / 0 at 0.1,
    // so all three positions need the guard.
    ExpectPercentages(rig, knob, slider, {{0.2f, 0}, {0.1f, 0}, {-0.3f, 0}});
    EXPECT_EQ(fired, 0);
}

struct StickCase {
    Vec3 tilt;      // local Euler angles set before the frame
    // x follows the tilt about the local x axis, but z follows the tilt about local y. Values are
    // not limited to 0 to 100.
    float x, z;     // the percentages that frame reports
    // Differs from the tilt where an angle passes 45 degrees or where there is any turn about z,
    // which is set back to 0.
    Vec3 after;     // the tilt after the frame's clamp
};

TEST(JoystickControl, TiltsReadAsPercentagesAndAreClampedAfterTheReading) {
    ControlsRig rig;
    eng::GameObject& stick = ControlsRig::Part(rig.Place("Joystick"), "Pivot/Stick");
    auto& joystick = *stick.GetComponent<Orvo::JoystickControl>();
    joystick.KinematicWhileInactive = true;  // nothing but the test turns it
    std::vector<std::pair<float, float>> fired;
    joystick.onJoystickChange.AddListener([&](float x, float z) { fired.emplace_back(x, z); });
    rig.Step();
    // The range is -45 to 45 degrees, so a percentage is (angle + 45) / 90 * 100. A tilt of 50
    // reads 95 / 90, about 105.6, and is then cut to 45: clamping first would give 100.
    for (StickCase c : {StickCase{{45, 0, 0}, 100, 50, {45, 0, 0}}, StickCase{{0, 0, 0}, 50, 50, {0, 0, 0}},
                        StickCase{{-45, 0, 0}, 0, 50, {-45, 0, 0}}, StickCase{{0, 50, 0}, 50, 95.0f / 90.0f * 100.0f, {0, 45, 0}},
                        StickCase{{0, 0, 20}, 50, 50, {0, 0, 0}},
                        // A few hundredths short of a whole degree (a stick at rest, or on its stop)
                        // count as that degree; a tenth short is a degree less.
                        StickCase{{44.97f, -0.04f, 0}, 100, 50, {44.97f, -0.04f, 0}},
                        StickCase{{44.9f, 0, 0}, 89.0f / 90.0f * 100.0f, 50, {44.9f, 0, 0}}}) {
        // Drops the events of earlier frames, so the count below belongs to this case alone.
        fired.clear();
        stick.GetTransform().SetLocalEulerAngles(c.tilt);
        joystick.SmoothLookSpeed = 0;  // no easing back upright between the tilt and the reading
        rig.Step();
        EXPECT_NEAR(joystick.LeverPercentageX, c.x, 1e-3f);
        EXPECT_NEAR(joystick.LeverPercentageZ, c.z, 1e-3f);
        ASSERT_EQ(fired.size(), 1u) << "once a frame";
        const Vec3 e = stick.GetTransform().GetLocalEulerAngles();
        // Compared as a difference of angles, because -45 may be read back as 315.
        EXPECT_NEAR(eng::Mathf::DeltaAngle(e.x, c.after.x), 0, 0.01f);
        EXPECT_NEAR(eng::Mathf::DeltaAngle(e.y, c.after.y), 0, 0.01f);
        EXPECT_NEAR(eng::Mathf::DeltaAngle(e.z, c.after.z), 0, 0.01f);
    }
}

TEST(JoystickControl, RangeOfNoWidthReadsZeroAndFiresNothing) {
    ControlsRig rig;
    eng::GameObject& stick = rig.scene.CreateObject("Stick");
    auto& joystick = stick.AddComponent<Orvo::JoystickControl>();
    // With both ends at 10, a tilt of 30 would be divided by a width of zero.
    joystick.MinDegrees = joystick.MaxDegrees = 10;
    int fired = 0;
    joystick.onJoystickChange.AddListener([&](float, float) { ++fired; });
    stick.GetTransform().SetLocalEulerAngles({30, 0, 0});
    rig.Step(3);
    EXPECT_EQ(joystick.LeverPercentageX, 0.0f);
    EXPECT_EQ(joystick.LeverPercentageZ, 0.0f);
    EXPECT_EQ(fired, 0);
}

// The parameter is the value given to KinematicWhileInactive.
class ReleasedStick : public ::testing::TestWithParam<bool> {};

TEST_P(ReleasedStick, EasesUprightOnlyWhenKinematicWhileInactive) {
    const bool kinematic = GetParam();
    ControlsRig rig;
    eng::GameObject& stick = ControlsRig::Part(rig.Place("Joystick"), "Pivot/Stick");
    auto& joystick = *stick.GetComponent<Orvo::JoystickControl>();
    joystick.KinematicWhileInactive = kinematic;
    rig.Step();
    // Tilted after the first step, so the stick has started before it is left to itself.
    stick.GetTransform().SetLocalEulerAngles({30, 0, 0});
    rig.StepSeconds(1.0f);
    EXPECT_EQ(stick.GetComponent<eng::Rigidbody>()->IsKinematic, kinematic);
    if (kinematic) {
        // The tolerance of 1.2 covers one whole degree, which is worth 100 / 90, about 1.1
        // percentage points.
        EXPECT_NEAR(joystick.LeverPercentageX, 50.0f, 1.2f) << "eased back upright";
    } else {
        // 30 degrees is (30 + 45) / 90 of the range, hence 83.3.
        EXPECT_NEAR(joystick.LeverPercentageX, 83.3f, 1.2f) << "left where it was: its joint has no spring";
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, ReleasedStick, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Kinematic" : "Dynamic"; });

TEST(JoystickControl, HeldStickPointsAtTheHand) {
    ControlsRig rig;
    eng::GameObject& joystick = rig.Place("Joystick");
    eng::GameObject& stick = ControlsRig::Part(joystick, "Pivot/Stick");
    auto& control = *stick.GetComponent<Orvo::JoystickControl>();
    const Vec3 top = stick.GetTransform().GetPosition() + Vec3{0, 0.2f, 0};
    Orvo::Grabber& hand = rig.Hand("Hand", top);
    rig.Step();
    ControlsRig::Hold(hand, *stick.GetComponent<Orvo::Grabbable>());
    // The hand moves forward (+z) and to the right (+x) of the stick's top.
    hand.GetTransform().SetPosition(top + Vec3{0.08f, -0.02f, 0.08f});
    rig.StepSeconds(1.0f);
    // Seen from the stick, the hand's line leans about 24 degrees (0.08 over 0.18) both ways, well
    // past the 9 degrees that ten points are worth. The absolute value leaves the direction of the
    // change open.
    EXPECT_GT(std::fabs(control.LeverPercentageX - 50.0f), 10.0f);
    EXPECT_GT(std::fabs(control.LeverPercentageZ - 50.0f), 10.0f);
    const Vec3 pointing = stick.GetTransform().GetForward();
    const Vec3 towardsHand = (hand.GetTransform().GetPosition() - stick.GetTransform().GetPosition()).Normalized();
    // A dot product of 0.99 allows about 8 degrees between the stick's forward axis and the hand.
    EXPECT_GT(Vec3::Dot(pointing, towardsHand), 0.99f);
}

TEST(Drawer, OpenAndCloseSoundsOncePerPull) {
    ControlsRig rig;
    eng::GameObject& drawer = rig.Place("Drawer");
    eng::GameObject& box = ControlsRig::Part(drawer, "Rail/DrawerBox");
    auto& slider = *box.GetComponent<Orvo::Slider>();
    rig.Step(2);
    EXPECT_EQ(slider.SlidePercentage(), 100) << "pushed in";
    // Clips already played while the drawer settled are kept as the start of the expected list.
    const std::vector<std::string> atStart = rig.PlayedClips();

    eng::GameObject& pull = ControlsRig::Part(box, "Pull");
    const Vec3 start = pull.GetTransform().GetPosition();
    Orvo::Grabber& hand = rig.Hand("Hand", start);
    rig.Step();
    ControlsRig::Hold(hand, *box.GetComponent<Orvo::Grabbable>());
    // The hand goes 0.4 m towards the room and waits, then back past where it started and waits.
    auto moveHand = [&](float fromZ, float toZ) {
        // Forty small steps, 1 cm each on the way out, let the held box follow. The last one lands
        // exactly on toZ.
        for (int i = 1; i <= 40; ++i) {
            hand.GetTransform().SetPosition(start + Vec3{0, 0, fromZ + (toZ - fromZ) * static_cast<float>(i) / 40.0f});
            rig.Step();
        }
        // Time for the box to catch up with the hand before its percentage is read.
        rig.Step(25);
    };
    // The second round shows that both sounds can play again after a full pull and push.
    for (int round = 0; round < 2; ++round) {
        moveHand(0.0f, -0.4f);
        EXPECT_EQ(slider.SlidePercentage(), 0) << "pulled all the way out";
        moveHand(-0.4f, 0.03f);
        EXPECT_EQ(slider.SlidePercentage(), 100) << "pushed back in";
    }
    std::vector<std::string> expected = atStart;
    for (int round = 0; round < 2; ++round) {
        expected.push_back("DrawerOpen");
        expected.push_back("DrawerClose");
    }
    // Comparing the whole list checks the order too, and catches a sound played twice in one pull.
    EXPECT_EQ(rig.PlayedClips(), expected);
}

} // namespace
