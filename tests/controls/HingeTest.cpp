// The hinge helper on the dial model: its angle and its detents (halves to the even detent, 360 read
// as 0) with a click and the marker turned to each, the label, a detent step of no size or too small
// for the maths, and a part stopped dead when the hand lets go; and the joint breaker that breaks a
// part away.

#include "controls/HingeHelper.h"
#include "controls/JointBreaker.h"
#include "grab/Grabbable.h"
#include "grab/Grabber.h"
#include "input/InputBridge.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Text.h"
#include "tests/controls/ControlsRig.h"
#include "tests/support/LogCapture.h"
#include "tests/input/InputRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using eng::Vec3;
using testing_support::ControlsRig;

// The marker, label, knob and recorded events are all read after a single frame per turn, so each
// entry in `angles` or `detents` can be traced back to one TurnTo call.
class DialRig : public ControlsRig {
public:
    DialRig()
        : root(Place("Dial")),
          knob(Part(root, "Knob")),
          hinge(*knob.GetComponent<Orvo::HingeHelper>()),
          marker(Part(root, "DetentMarker").GetTransform()),
          label(scene.CreateObject("Label").AddComponent<eng::Text>()) {
        // A kinematic body keeps the angle it is given, so neither gravity nor a joint adds angle
        // changes to the recorded lists.
        knob.GetComponent<eng::Rigidbody>()->IsKinematic = true;  // turned by the test alone
        hinge.SnapDegrees = 5;
        hinge.LabelToUpdate = &label;
        hinge.onHingeChange.AddListener([this](float a) { angles.push_back(a); });
        hinge.onHingeSnapChange.AddListener([this](float s) { detents.push_back(s); });
        // This first frame runs with the listeners attached and the knob at its starting angle.
        // Readings count as changes from there, so a later turn to 0 records nothing.
        Step();
    }

    // Sets the knob's local y angle outright and runs one frame. Two turns without a frame between
    // them would show the hinge helper the second angle alone.
    void TurnTo(float degrees) {
        knob.GetTransform().SetLocalEulerAngles({0, degrees, 0});
        Step();
    }

    // The order of these references matters: members are initialised in declaration order, and
    // `knob` and `marker` are looked up under `root`, `hinge` on `knob`.
    eng::GameObject& root;
    eng::GameObject& knob;
    Orvo::HingeHelper& hinge;
    eng::Transform& marker;
    eng::Text& label;
    std::vector<float> angles;
    std::vector<float> detents;
};

TEST(HingeHelper, DetentsRoundHalvesToEvenAndWrapAt360) {
    DialRig rig;
    struct Case {
        float degrees;
        float detent;
    };
    // With steps of 5, 2.5 is half a step and goes to the even 0, while 7.5 is one and a half and
    // goes to the even 2, so 10. 13 is 2.6 steps and gives 15; 358 is 71.6 steps, so 72, which is
    // 360 and reads as 0.
    for (Case c : {Case{2.5f, 0}, Case{7.5f, 10}, Case{12.4f, 10}, Case{13, 15}, Case{358, 0}, Case{180, 180}}) {
        rig.TurnTo(c.degrees);
        EXPECT_NEAR(rig.marker.GetLocalEulerAngles().y, c.detent, 1e-3f) << c.degrees << " degrees";
        EXPECT_EQ(rig.label.GetText(), std::to_string(static_cast<int>(c.detent))) << c.degrees << " degrees";
    }
    // Each change of detent once, and a click with each.
    EXPECT_EQ(rig.detents, (std::vector<float>{10, 15, 0, 180}));
    // Six turns give four clicks: 2.5 stays on the starting detent 0 and 12.4 stays on 10. The raw
    // angle differs every time, hence six angle events.
    EXPECT_EQ(rig.Played("Click"), 4);
    EXPECT_EQ(rig.angles.size(), 6u);
}

TEST(HingeHelper, AngleFiresOnlyWhenItChangesAndTheLabelShowsItWithoutDetents) {
    DialRig rig;
    rig.hinge.SnapToDegrees = false;
    for (float a : {0.0f, 40.4f, 40.4f, 40.6f, 40.6f}) rig.TurnTo(a);
    ASSERT_EQ(rig.angles.size(), 2u) << "0 is where it started";
    EXPECT_NEAR(rig.angles[0], 40.4f, 1e-3f);
    // 40.6 shows as 41, so the label rounds to the nearest whole degree; cutting off the fraction
    // would show 40.
    EXPECT_EQ(rig.label.GetText(), "41");
    EXPECT_TRUE(rig.detents.empty());
}

TEST(HingeHelper, DetentStepOfNoSizeGivesNoDetents) {
    DialRig rig;
    rig.hinge.SnapDegrees = 0;
    for (float a : {10.0f, 95.0f}) rig.TurnTo(a);
    EXPECT_TRUE(rig.detents.empty());
    // Dividing by a step of 0 would give infinity or NaN, which would show up in the marker's
    // rotation.
    EXPECT_TRUE(std::isfinite(rig.marker.GetLocalEulerAngles().y));
    EXPECT_EQ(rig.label.GetText(), "95") << "the angle itself";
}

TEST(HingeHelper, ADetentStepTooSmallForTheMathsIsRaisedToAHundredthOfADegreeWithOneWarning) {
    testing_support::LogCapture log;
    DialRig rig;
    // 10 / 1e-38 is 1e39, beyond the largest float (about 3.4e38), so the count of steps would
    // overflow to infinity.
    rig.hinge.SnapDegrees = 1e-38f;
    for (float a : {10.0f, 95.3f, 200.0f}) {
        rig.TurnTo(a);
        EXPECT_NEAR(rig.marker.GetLocalEulerAngles().y, a, 0.01f) << a << " degrees";
    }
    EXPECT_EQ(rig.detents.size(), 3u);
    // The raised step is written back to the field itself, and the log holds one warning after
    // three turns.
    EXPECT_EQ(rig.hinge.SnapDegrees, 0.01f);
    EXPECT_EQ(log.Count("HingeHelper on Knob: SnapDegrees 1e-38 is smaller than a detent can be; using 0.01"), 1);
}

TEST(HingeHelper, ReleasedPartStopsDead) {
    DialRig rig;
    auto& body = *rig.knob.GetComponent<eng::Rigidbody>();
    // The rig made the body kinematic; here it has to be dynamic to carry a spin of its own.
    body.IsKinematic = false;
    Orvo::Grabber& hand = rig.Hand("Hand", rig.knob.GetTransform().GetPosition());
    rig.Step();
    ControlsRig::Hold(hand, *rig.knob.GetComponent<Orvo::Grabbable>());
    rig.Step();
    body.SetAngularVelocity({0, 6, 0});
    ControlsRig::Release(hand);
    // Checked with no frame in between, so the stop has to happen within the release itself. The
    // ten frames below then show that no leftover spin turns the knob on.
    EXPECT_EQ(body.GetAngularVelocity(), Vec3::Zero());
    const float at = rig.knob.GetTransform().GetLocalEulerAngles().y;
    rig.Step(10);
    EXPECT_NEAR(rig.knob.GetTransform().GetLocalEulerAngles().y, at, 0.5f);
}

TEST(HingeHelper, EachDetentPulsesTheHoldingHandOnly) {
    DialRig rig;
    const testing_support::SimulatedInput devices = testing_support::AddSimulatedInput(rig.scene);
    rig.scene.CreateObject("InputBridge").AddComponent<Orvo::InputBridge>();
    Orvo::Grabber& hand = rig.Hand("Hand", rig.knob.GetTransform().GetPosition());
    // The hand's side decides which device gets the pulse, which is why the left one must stay
    // empty.
    hand.HandSide = Orvo::ControllerHand::Right;
    rig.Step();
    ControlsRig::Hold(hand, *rig.knob.GetComponent<Orvo::Grabbable>());
    for (float a : {7.5f, 8.0f, 13.0f}) rig.TurnTo(a);  // detents 10, 10, 15
    // Three turns give two pulses, since 8.0 is 1.6 steps and stays on detent 10.
    ASSERT_EQ(devices.right->GetImpulses().size(), 2u);
    EXPECT_FLOAT_EQ(devices.right->GetImpulses()[0].Amplitude, 0.5f);
    EXPECT_FLOAT_EQ(devices.right->GetImpulses()[0].Duration, 0.01f);
    EXPECT_TRUE(devices.left->GetImpulses().empty());

    ControlsRig::Release(hand);
    rig.TurnTo(30);
    EXPECT_EQ(devices.right->GetImpulses().size(), 2u) << "no pulse once let go";
    // The 30 in this list shows that the last turn did reach a new detent, so the unchanged pulse
    // count comes from the release and not from a missed detent.
    EXPECT_EQ(rig.detents, (std::vector<float>{10, 15, 30}));
}

// A part on a fixed joint to the world, with a breaker and a hand that may take it.
class BreakerRig : public ControlsRig {
public:
    BreakerRig() : part(scene.CreateObject("Part")) {
        part.GetTransform().SetPosition({0, 1, 0});
        // Kinematic, with no grab physics and no parenting to the hand, the part moves just where
        // a test puts it, and its distance from the start is exact.
        part.AddComponent<eng::Rigidbody>().IsKinematic = true;
        joint = &part.AddComponent<eng::FixedJoint>();
        grab = &part.AddComponent<Orvo::Grabbable>();
        grab->GrabPhysics = Orvo::GrabPhysics::None;
        grab->ParentToHands = false;
        breaker = &part.AddComponent<Orvo::JointBreaker>();
        breaker->OnBreakEvent.AddListener([this](Orvo::Grabber* g) { reports.push_back(g); });
        Step();
    }

    eng::GameObject& part;
    // The breaker destroys this joint, so the tests watch it through an eng::Ref taken beforehand,
    // which reads false once the joint is gone.
    eng::FixedJoint* joint = nullptr;
    Orvo::Grabbable* grab = nullptr;
    Orvo::JointBreaker* breaker = nullptr;
    std::vector<Orvo::Grabber*> reports;
};

TEST(JointBreaker, PulledAwayUnheldLosesItsJointAtOnceAndReportsTheFirstHandOnce) {
    BreakerRig rig;
    eng::Ref<eng::FixedJoint> joint = rig.joint;
    rig.part.GetTransform().SetPosition({0.3f, 1, 0});
    rig.Step(2);
    EXPECT_FALSE(joint) << "destroyed at once";
    EXPECT_TRUE(rig.reports.empty()) << "nobody holds it yet";
    // IsBroken follows the report, not the joint: it stays false here although the joint is
    // already destroyed, and turns true once a hand has been reported.
    EXPECT_FALSE(rig.breaker->IsBroken());

    Orvo::Grabber& hand = rig.Hand("Hand", {0.3f, 1, 0});
    rig.Step();
    ControlsRig::Hold(hand, *rig.grab);
    // Five held frames with a single report show that the event does not repeat while the hand
    // keeps hold.
    rig.Step(5);
    EXPECT_EQ(rig.reports, std::vector<Orvo::Grabber*>{&hand});
    EXPECT_TRUE(rig.breaker->IsBroken());
}

TEST(JointBreaker, HeldPartBreaksAwayOnlyPastItsDistance) {
    BreakerRig rig;
    Orvo::Grabber& hand = rig.Hand("Hand", {0, 1, 0});
    rig.Step();
    ControlsRig::Hold(hand, *rig.grab);
    eng::Ref<eng::FixedJoint> joint = rig.joint;
    // 0.2 m must hold and 0.26 m must break, so the breaker's default distance, which the rig
    // leaves alone, has to lie between the two.
    rig.part.GetTransform().SetPosition({0.2f, 1, 0});
    rig.Step(3);
    EXPECT_TRUE(joint);
    EXPECT_TRUE(rig.reports.empty());
    rig.part.GetTransform().SetPosition({0.26f, 1, 0});
    rig.Step(3);
    EXPECT_FALSE(joint);
    EXPECT_EQ(rig.reports, std::vector<Orvo::Grabber*>{&hand});
}

} // namespace
