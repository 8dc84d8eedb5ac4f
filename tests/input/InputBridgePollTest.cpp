// The bridge's per-frame poll: thresholds and edges, rounding, dead zones, ranges and unusable
// readings, the feature-to-field mapping, several controllers in one hand, the hand states, the
// headset's presence, and the empty case.

#include "input/InputFieldTable.h"
#include "tests/input/InputRig.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using Orvo::InputBridge;
using eng::XRFeature;
using testing_support::InputRig;
using testing_support::InputRigOptions;

namespace {

// Ties one analog control to the bridge members that publish it. The pointers to members let a
// single loop run the same frames over both triggers and both grips.
struct PullChannel {
    const char* name;
    bool right;
    XRFeature feature;
    float InputBridge::*value;
    bool InputBridge::*down;
    Orvo::ControllerBinding binding;
};

const PullChannel Pulls[] = {
    {"left trigger", false, XRFeature::Trigger, &InputBridge::LeftTrigger, &InputBridge::LeftTriggerDown,
     Orvo::ControllerBinding::LeftTrigger},
    {"right trigger", true, XRFeature::Trigger, &InputBridge::RightTrigger, &InputBridge::RightTriggerDown,
     Orvo::ControllerBinding::RightTrigger},
    {"left grip", false, XRFeature::Grip, &InputBridge::LeftGrip, &InputBridge::LeftGripDown,
     Orvo::ControllerBinding::LeftGrip},
    {"right grip", true, XRFeature::Grip, &InputBridge::RightGrip, &InputBridge::RightGripDown,
     Orvo::ControllerBinding::RightGrip},
};

// Every field reads false or 0, the triggers' "Up" (at rest) flags excepted.
void ExpectNothingPressed(const InputBridge& b) {
    // Walks the bridge's own field table, so a field added there is checked here without further
    // work. An entry carries either a pull or a flag, and the pull pointer tells which one may be
    // dereferenced.
    for (const Orvo::InputField& field : Orvo::InputFieldTable::Fields()) {
        if (field.Pull) {
            EXPECT_EQ(b.*field.Pull, 0.0f) << field.Name;
        } else {
            // A flag of the at-rest kind is true exactly when nothing is pulled, so it is the one
            // kind expected to be set here.
            EXPECT_EQ(b.*field.Flag, field.Reading == Orvo::ControlReading::AtRest) << field.Name;
        }
    }
    for (const Orvo::AxisField& axis : Orvo::InputFieldTable::Axes()) EXPECT_EQ(b.*axis.Field, eng::Vec2()) << axis.Name;
}

} // namespace

// Both answers come from the rounded pull but compare it differently: the edge needs at least 0.2,
// the binding more than 0.2. A trigger held at exactly 0.2 is therefore down while its binding
// stays false. Only falling below the threshold, as the 0.1 row does, arms the edge again; that is
// why 0.1996 fires it and the 0.9 after it does not.
TEST(BridgeThreshold, DownEdgeAtExactlyTheThresholdButBindingOnlyAboveIt) {
    struct Step {
        float reading;
        float published;
        bool down;
        bool binding;
    };
    // One frame per row, in order.
    const Step steps[] = {
        {0.0f, 0.0f, false, false},
        {0.2f, 0.2f, true, false},      // reaches the threshold: the edge fires, the binding does not
        {0.2f, 0.2f, false, false},     // held at exactly 0.2: neither
        {0.2004f, 0.2f, false, false},  // rounds back to 0.2
        {0.201f, 0.201f, false, true},  // above it: the binding holds, no second edge
        {0.1f, 0.1f, false, false},
        {0.1996f, 0.2f, true, false},   // rounds up onto the threshold: a new edge
        {0.9f, 0.9f, false, true},
    };
    for (const PullChannel& channel : Pulls) {
        SCOPED_TRACE(channel.name);
        // One rig serves all rows of a channel, since an edge depends on the frame before. A new
        // rig for each channel keeps the last row's 0.9 from leaking into the next channel's first
        // row.
        InputRig rig;
        eng::SimulatedDevice* device = channel.right ? rig.right : rig.left;
        for (std::size_t i = 0; i < std::size(steps); ++i) {
            SCOPED_TRACE(i);
            device->SetFeature(channel.feature, steps[i].reading);
            rig.Step();
            EXPECT_FLOAT_EQ(rig.bridge->*channel.value, steps[i].published);
            EXPECT_EQ(rig.bridge->*channel.down, steps[i].down);
            EXPECT_EQ(rig.bridge->GetControllerBindingValue(channel.binding), steps[i].binding);
        }
    }
}

// A pull is clamped to 0..1, scaled by 1000 in single precision, rounded to a whole number and
// scaled back: 0.1234 gives 123.4, then 123, then 0.123. A tie goes to the even neighbour, so
// 0.0025 falls to 0.002 while 0.0035 rises to 0.004. Doing the scaling in double would turn some
// of these ties into plain roundings and change the result.
TEST(BridgeRounding, ThreeDecimalsInSinglePrecisionWithTiesToEven) {
    struct Case {
        float reading;
        float expected;
    };
    const Case cases[] = {
        {0.0004f, 0.0f},
        {0.0005f, 0.0f},     // 0.5 thousandths in single precision is a tie: to even, 0
        {0.00051f, 0.001f},
        {0.0015f, 0.002f},   // 1.5 -> 2
        {0.0025f, 0.002f},   // 2.5 -> 2
        {0.0035f, 0.004f},   // 3.5 -> 4
        {0.1235f, 0.124f},   // 123.5 once scaled in single precision (in double it is 123.4999...)
        {0.1234f, 0.123f},
        {0.9995f, 1.0f},     // 999.5 -> 1000
        {1.7f, 1.0f},        // clamped first
        {-0.4f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading);
        InputRig rig;
        rig.left->SetFeature(XRFeature::Trigger, c.reading);
        rig.right->SetFeature(XRFeature::Grip, c.reading);
        rig.Step();
        // Compared exactly on purpose: the published value has to be the very float the literal
        // stands for, so that comparisons with a value such as 0.2 behave.
        EXPECT_EQ(rig.bridge->LeftTrigger, c.expected);
        EXPECT_EQ(rig.bridge->RightGrip, c.expected);
        // The at-rest flag looks at the rounded value, so a reading of 0.0004 already counts as at
        // rest.
        EXPECT_EQ(rig.bridge->LeftTriggerUp, c.expected == 0.0f);
    }
}

// A component whose size is below its own dead zone becomes 0, and one at or beyond it passes
// unchanged, whatever the other does. With zones 0.1 and 0.2, (-0.3, 0.05) becomes (-0.3, 0): the
// sign plays no part in the comparison, and the surviving x is not stretched to make up for the
// zone.
TEST(BridgeDeadZones, EachComponentAloneAndNothingRescaled) {
    struct Case {
        eng::Vec2 reading;
        float deadzoneX;
        float deadzoneY;
        eng::Vec2 expected;
    };
    const Case cases[] = {
        {{0.0005f, 0.5f}, 0.001f, 0.001f, {0.0f, 0.5f}},
        {{0.5f, -0.0009f}, 0.001f, 0.001f, {0.5f, 0.0f}},
        {{0.001f, 0.001f}, 0.001f, 0.001f, {0.001f, 0.001f}},  // at the dead zone is outside it
        {{0.0004f, 0.0004f}, 0.001f, 0.001f, {0.0f, 0.0f}},
        {{0.3f, 0.3f}, 0.5f, 0.1f, {0.0f, 0.3f}},              // the two settings are separate
        {{-0.3f, 0.05f}, 0.1f, 0.2f, {-0.3f, 0.0f}},
        {{0.0012f, 1.0f}, 0.001f, 0.001f, {0.0012f, 1.0f}},    // kept as read, not rescaled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.reading.x << ", " << c.reading.y);
        InputRig rig;
        // The one pair of settings governs the sticks and the touch pads of both hands, which is
        // why all four axes are checked against the same result.
        rig.bridge->ThumbstickDeadzoneX = c.deadzoneX;
        rig.bridge->ThumbstickDeadzoneY = c.deadzoneY;
        for (eng::SimulatedDevice* d : {rig.left, rig.right}) {
            d->SetFeature(XRFeature::Primary2DAxis, c.reading);
            d->SetFeature(XRFeature::Secondary2DAxis, c.reading);
        }
        rig.Step();
        // Exact equality also shows that axes are not rounded to three decimals as pulls are:
        // 0.0012 has to come through as 0.0012, not 0.001.
        EXPECT_EQ(rig.bridge->LeftThumbstickAxis, c.expected);
        EXPECT_EQ(rig.bridge->RightThumbstickAxis, c.expected);
        EXPECT_EQ(rig.bridge->LeftTouchPadAxis, c.expected);
        EXPECT_EQ(rig.bridge->RightTouchPadAxis, c.expected);
    }
}

// Presses one control at a time and then checks every flag in the table, not only the two expected
// ones. A feature wired to the wrong hand or to a second field therefore fails as well as one that
// is not wired at all.
TEST(BridgePoll, EachFeatureReachesItsField) {
    struct Case {
        const char* name;
        bool right;
        XRFeature feature;
        bool InputBridge::*held;
        bool InputBridge::*pressed;
    };
    const Case cases[] = {
        {"A", true, XRFeature::PrimaryButton, &InputBridge::AButton, &InputBridge::AButtonDown},
        {"B", true, XRFeature::SecondaryButton, &InputBridge::BButton, &InputBridge::BButtonDown},
        {"X", false, XRFeature::PrimaryButton, &InputBridge::XButton, &InputBridge::XButtonDown},
        {"Y", false, XRFeature::SecondaryButton, &InputBridge::YButton, &InputBridge::YButtonDown},
        {"Start", true, XRFeature::MenuButton, &InputBridge::StartButton, &InputBridge::StartButtonDown},
        {"Back", false, XRFeature::MenuButton, &InputBridge::BackButton, &InputBridge::BackButtonDown},
        {"left stick", false, XRFeature::Primary2DAxisClick, &InputBridge::LeftThumbstick,
         &InputBridge::LeftThumbstickDown},
        {"right stick", true, XRFeature::Primary2DAxisClick, &InputBridge::RightThumbstick,
         &InputBridge::RightThumbstickDown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case, since a feature stays set on its device and would still be held
        // in the next one.
        InputRig rig;
        (c.right ? rig.right : rig.left)->SetFeature(c.feature, true);
        rig.Step();
        for (const Orvo::InputField& field : Orvo::InputFieldTable::Fields()) {
            // An entry for a pull has no flag, and dereferencing its null member pointer would be
            // undefined.
            if (!field.Flag) continue;
            const bool resting = field.Reading == Orvo::ControlReading::AtRest;  // the triggers read 0
            // After a single poll a newly pressed control shows both its held flag and its down
            // edge, so both are expected beside the at-rest flags.
            EXPECT_EQ(rig.bridge->*field.Flag, field.Flag == c.held || field.Flag == c.pressed || resting) << field.Name;
        }
    }

    // The eight components all differ, so swapped hands, swapped x and y, or a stick taken for a
    // touch pad cannot go unnoticed.
    InputRig rig;
    rig.left->SetFeature(XRFeature::Primary2DAxis, eng::Vec2(0.1f, 0.2f));
    rig.left->SetFeature(XRFeature::Secondary2DAxis, eng::Vec2(0.3f, 0.4f));
    rig.right->SetFeature(XRFeature::Primary2DAxis, eng::Vec2(-0.5f, 0.6f));
    rig.right->SetFeature(XRFeature::Secondary2DAxis, eng::Vec2(0.7f, -0.8f));
    // Any touch above 0 counts as near, even 0.01. Each hand gets only one of the two touches, so
    // the checks for false show that index and thumb are not mixed up.
    rig.left->SetFeature(XRFeature::IndexTouch, 1.0f);
    rig.right->SetFeature(XRFeature::ThumbTouch, 0.01f);
    rig.Step();
    EXPECT_EQ(rig.bridge->LeftThumbstickAxis, eng::Vec2(0.1f, 0.2f));
    EXPECT_EQ(rig.bridge->LeftTouchPadAxis, eng::Vec2(0.3f, 0.4f));
    EXPECT_EQ(rig.bridge->RightThumbstickAxis, eng::Vec2(-0.5f, 0.6f));
    EXPECT_EQ(rig.bridge->RightTouchPadAxis, eng::Vec2(0.7f, -0.8f));
    EXPECT_TRUE(rig.bridge->LeftTriggerNear);
    EXPECT_FALSE(rig.bridge->LeftThumbNear);
    EXPECT_FALSE(rig.bridge->RightTriggerNear);
    EXPECT_TRUE(rig.bridge->RightThumbNear);
}

// Follows three buttons through press, hold, release and rest, one poll each. An edge is the
// difference between this poll and the one before, so the second frame, with everything still
// held, has none. In the last frame A and the menu button go down again and fire anew, while the
// stick click stays quiet.
TEST(BridgePoll, EdgesHoldForExactlyOnePoll) {
    InputRig rig;
    InputBridge& b = *rig.bridge;
    // The rows below are filled by position; a member inserted in the middle shifts the values
    // after it, and since they are all bool the compiler will not object.
    struct Frame {
        bool a;        // right primary button held
        bool stick;    // left stick click held
        bool menu;     // right menu button held
        bool aDown, aUp, stickDown, stickUp, startDown;
    };
    const Frame frames[] = {
        {true, true, true, true, false, true, false, true},
        {true, true, true, false, false, false, false, false},
        {false, false, false, false, true, false, true, false},
        {false, false, false, false, false, false, false, false},
        {true, false, true, true, false, false, false, true},
    };
    for (std::size_t i = 0; i < std::size(frames); ++i) {
        SCOPED_TRACE(i);
        const Frame& f = frames[i];
        rig.right->SetFeature(XRFeature::PrimaryButton, f.a);
        rig.left->SetFeature(XRFeature::Primary2DAxisClick, f.stick);
        rig.right->SetFeature(XRFeature::MenuButton, f.menu);
        rig.Step();
        EXPECT_EQ(b.AButton, f.a);
        EXPECT_EQ(b.AButtonDown, f.aDown);
        EXPECT_EQ(b.AButtonUp, f.aUp);
        EXPECT_EQ(b.LeftThumbstick, f.stick);
        EXPECT_EQ(b.LeftThumbstickDown, f.stickDown);
        EXPECT_EQ(b.LeftThumbstickUp, f.stickUp);
        EXPECT_EQ(b.StartButton, f.menu);
        EXPECT_EQ(b.StartButtonDown, f.startDown);
    }
}

// A read that fails counts as a control let go. The device still holds true and 0.8 underneath,
// but the bridge publishes false and 0, and the button even gets its release edge.
TEST(BridgePoll, FailedReadsGiveFalseAndZero) {
    InputRig rig;
    rig.right->SetFeature(XRFeature::PrimaryButton, true);
    rig.right->SetFeature(XRFeature::Trigger, 0.8f);
    rig.right->SetFeature(XRFeature::Primary2DAxis, eng::Vec2(0.5f, 0.5f));
    rig.Step();
    // Without a press in the frame before, the release edge checked below could not occur.
    ASSERT_TRUE(rig.bridge->AButton);
    for (XRFeature f : {XRFeature::PrimaryButton, XRFeature::Trigger, XRFeature::Primary2DAxis}) {
        rig.right->SetReadFails(f, true);
    }
    rig.Step();
    EXPECT_FALSE(rig.bridge->AButton);
    EXPECT_TRUE(rig.bridge->AButtonUp);
    EXPECT_EQ(rig.bridge->RightTrigger, 0.0f);
    // For a trigger, "Up" is a state and not an edge: it holds whenever the published pull is 0,
    // including after a failed read.
    EXPECT_TRUE(rig.bridge->RightTriggerUp);
    EXPECT_EQ(rig.bridge->RightThumbstickAxis, eng::Vec2());
}

// Covers two ways of having no input: devices that exist but are not connected, and a scene with
// nothing to ask for devices. Three frames each show that neither the first poll nor a later one
// invents an edge.
TEST(BridgePoll, NoControllersReadsAllFalseOrZeroWithoutEdges) {
    {
        SCOPED_TRACE("devices known but never connected");
        InputRigOptions options;
        options.connectDevices = false;
        InputRig rig(options);
        rig.right->SetFeature(XRFeature::PrimaryButton, true);  // not connected: not read
        rig.right->SetFeature(XRFeature::Trigger, 1.0f);
        for (int i = 0; i < 3; ++i) {
            rig.Step();
            ExpectNothingPressed(*rig.bridge);
            EXPECT_TRUE(rig.bridge->LeftTriggerUp);
            EXPECT_FALSE(rig.bridge->HMDActive);
        }
    }
    {
        SCOPED_TRACE("no XR system in the scene");
        // A plain scene instead of the rig, because the rig brings an XR system along. The bridge
        // has to run without one and answer device queries with an invalid device.
        eng::Scene scene;
        InputBridge& bridge = scene.CreateObject("Input").AddComponent<InputBridge>();
        for (int i = 0; i < 3; ++i) {
            scene.Step(InputRig::FrameSeconds);
            ExpectNothingPressed(bridge);
            EXPECT_FALSE(bridge.HMDActive);
            EXPECT_FALSE(bridge.GetHMD().IsValid());
            EXPECT_FALSE(bridge.GetRightController().IsValid());
        }
    }
}

// A connected headset is required first. Its presence reading then decides, and only when that
// reading fails does the display's state stand in. Taken off with the display on is therefore
// inactive, while unknown with the display on is active.
TEST(BridgePoll, HeadsetPresence) {
    struct Case {
        const char* name;
        bool connected;
        bool presenceReadFails;
        bool present;
        bool displayActive;
        bool expected;
    };
    const Case cases[] = {
        {"worn", true, false, true, false, true},
        {"taken off, display still on", true, false, false, true, false},
        {"presence unknown, display on", true, true, false, true, true},
        {"presence unknown, display off", true, true, true, false, false},
        {"no headset", false, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputRigOptions options;
        // Nothing is connected at the start, so that the case without a headset can stay that way;
        // the others connect it below.
        options.connectDevices = false;
        InputRig rig(options);
        if (c.connected) rig.hmd->Connect();
        rig.hmd->SetFeature(XRFeature::UserPresence, c.present);
        // In the row with presence unknown and the display off the stored presence is true but
        // cannot be read. Expecting false there shows that the stored value has no influence once
        // the read has failed.
        rig.hmd->SetReadFails(XRFeature::UserPresence, c.presenceReadFails);
        rig.xr->SetDisplayActive(c.displayActive);
        rig.Step();
        EXPECT_EQ(rig.bridge->HMDActive, c.expected);
    }
}

// With this source the poll neither reads devices nor clears the fields. The 0.7 written
// beforehand survives two frames and the held button goes unseen, yet listeners are still called
// once a frame, so a handler can fill the fields itself.
TEST(BridgePoll, OVRInputSourceReadsNothingButStillRaisesTheEvent) {
    InputRig rig;
    rig.bridge->InputSource = Orvo::XRInputSource::OVRInput;
    rig.bridge->LeftGrip = 0.7f;  // as a handler of another back end would have left it
    rig.right->SetFeature(XRFeature::PrimaryButton, true);
    int raised = 0;
    // The event belongs to the class, not to one bridge, so a handler left in place would outlive
    // this test. It captures a local counter by reference and has to be removed before that
    // counter goes out of scope.
    auto token = InputBridge::OnInputsUpdated.Add([&] { ++raised; });
    rig.Step(2);
    InputBridge::OnInputsUpdated.Remove(token);
    EXPECT_EQ(raised, 2);
    EXPECT_FALSE(rig.bridge->AButton);
    EXPECT_EQ(rig.bridge->LeftGrip, 0.7f);
}

// Runs the same input through both sources and expects the same fields, edges included, so a
// change to how one source is polled has to keep the other in step.
TEST(BridgePoll, TheSteamVRSourceReadsTheDeviceLayerAsXRInputDoes) {
    for (auto source : {Orvo::XRInputSource::XRInput, Orvo::XRInputSource::SteamVR}) {
        SCOPED_TRACE(static_cast<int>(source));
        InputRig rig;
        rig.bridge->InputSource = source;
        rig.right->SetFeature(XRFeature::SecondaryButton, true);
        rig.left->SetFeature(XRFeature::Grip, 0.6f);
        rig.left->SetFeature(XRFeature::Primary2DAxis, eng::Vec2(0.0f, -0.5f));
        rig.Step();
        EXPECT_TRUE(rig.bridge->BButton);
        EXPECT_TRUE(rig.bridge->BButtonDown);
        EXPECT_EQ(rig.bridge->LeftGrip, 0.6f);
        EXPECT_TRUE(rig.bridge->LeftGripDown);
        EXPECT_EQ(rig.bridge->LeftThumbstickAxis, eng::Vec2(0.0f, -0.5f));
        // The button is still held after two more polls, so its held flag stays while the down
        // edge is gone.
        rig.Step(2);
        EXPECT_TRUE(rig.bridge->BButton);
        EXPECT_FALSE(rig.bridge->BButtonDown);
    }
}

// A finite reading out of range is clamped, sticks to -1..1 and pulls to 0..1. One that is not
// finite counts as a failed read instead. For a stick that discards the whole pair: (NaN, 0.5)
// publishes (0, 0), not (0, 0.5).
TEST(BridgePoll, AxesStayWithinTheirRangeAndUnusableReadingsReadAsFailed) {
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float Inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        eng::Vec2 stick;
        float trigger;
        float touch;
        eng::Vec2 publishedStick;
        float publishedTrigger;
    };
    const Case cases[] = {
        {"far past the stops", {1e37f, -1e37f}, 3e38f, 1e30f, {1.0f, -1.0f}, 1.0f},
        {"one component past", {0.25f, 2.0f}, -5.0f, -1.0f, {0.25f, 1.0f}, 0.0f},
        {"not numbers", {NaN, 0.5f}, NaN, NaN, {0.0f, 0.0f}, 0.0f},
        {"infinite", {0.5f, -Inf}, Inf, Inf, {0.0f, 0.0f}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputRig rig;
        // Opened before the first poll with these readings, because the warning is expected only
        // once and would otherwise be missed.
        testing_support::LogCapture log;
        for (eng::SimulatedDevice* d : {rig.left, rig.right}) {
            d->SetFeature(XRFeature::Primary2DAxis, c.stick);
            d->SetFeature(XRFeature::Secondary2DAxis, c.stick);
            d->SetFeature(XRFeature::Trigger, c.trigger);
            d->SetFeature(XRFeature::Grip, c.trigger);
            d->SetFeature(XRFeature::IndexTouch, c.touch);
        }
        // Three polls, so that a warning repeated on each of them would be counted as more than
        // two.
        rig.Step(3);
        const InputBridge& b = *rig.bridge;
        for (eng::Vec2 axis : {b.LeftThumbstickAxis, b.RightThumbstickAxis, b.LeftTouchPadAxis, b.RightTouchPadAxis}) {
            EXPECT_EQ(axis, c.publishedStick);
        }
        for (float pull : {b.LeftTrigger, b.RightTrigger, b.LeftGrip, b.RightGrip}) EXPECT_EQ(pull, c.publishedTrigger);
        // An infinite touch is above 0 but unusable, so it must not read as near.
        EXPECT_EQ(b.LeftTriggerNear, std::isfinite(c.touch) && c.touch > 0.0f);
        // Tells a true zero from a missing one: -5 and NaN both publish a pull of 0, but only the
        // first counts as reported.
        EXPECT_EQ(b.GetHand(Orvo::ControllerHand::Left).Trigger.Reported, std::isfinite(c.trigger));
        // One warning per controller that sent something unusable, however often it did.
        std::size_t warnings = 0;
        // Each comparison adds 0 or 1, so this counts the lines that contain the word.
        for (const auto& line : log.Lines()) warnings += line.text.find("unusable") != std::string::npos;
        // In these rows a bad trigger comes with a bad stick, grip and touch as well. Two
        // controllers with several unusable readings each still give 2 lines, and out-of-range but
        // finite values give none.
        EXPECT_EQ(warnings, std::isfinite(c.trigger) ? 0u : 2u);
    }
}

// The controllers of a hand are merged before edges are worked out: the largest pull wins, a
// button is held while either holds it, and the stick pushed furthest is taken whole. In the first
// frame (0.2, 0) and (0, -0.5) give (0, -0.5), not a mix of the two.
TEST(BridgePoll, EveryControllerHeldInAHandCounts) {
    InputRig rig;
    // A second right controller, as the desktop emulator's is.
    eng::SimulatedDevice& second = rig.xr->AddController(eng::InputDeviceCharacteristics::Right, "Second", "Acme");
    second.Connect();
    // The reference is taken before the first poll and read after later ones, so the bridge has to
    // update the hand's state in place.
    const Orvo::HandInput& right = rig.bridge->GetHand(Orvo::ControllerHand::Right);
    struct Frame {
        float trigger1, trigger2;
        bool a1, a2;
        eng::Vec2 stick1, stick2;
        float trigger;
        bool triggerDown, a, aDown, aUp;
        eng::Vec2 stick;
    };
    // Follow A through the rows: the second controller presses it, the first joins in, the second
    // lets go, then the first does. That is one press of the hand, with a down edge in the first
    // row and an up edge only in the last.
    const Frame frames[] = {
        {0.3f, 0.6f, false, true, {0.2f, 0.0f}, {0.0f, -0.5f}, 0.6f, true, true, true, false, {0.0f, -0.5f}},  // the largest
        {0.9f, 0.6f, true, true, {0.9f, 0.0f}, {0.0f, -0.5f}, 0.9f, false, true, false, false, {0.9f, 0.0f}},  // still pressed
        {0.1f, 0.0f, true, false, {0.0f, 0.0f}, {0.0f, 0.0f}, 0.1f, false, true, false, false, {0.0f, 0.0f}},
        {0.0f, 0.0f, false, false, {0.0f, 0.0f}, {0.0f, 0.0f}, 0.0f, false, false, false, true, {0.0f, 0.0f}},
    };
    for (std::size_t i = 0; i < std::size(frames); ++i) {
        SCOPED_TRACE(i);
        const Frame& f = frames[i];
        rig.right->SetFeature(XRFeature::Trigger, f.trigger1);
        second.SetFeature(XRFeature::Trigger, f.trigger2);
        rig.right->SetFeature(XRFeature::PrimaryButton, f.a1);
        second.SetFeature(XRFeature::PrimaryButton, f.a2);
        rig.right->SetFeature(XRFeature::Primary2DAxis, f.stick1);
        second.SetFeature(XRFeature::Primary2DAxis, f.stick2);
        rig.Step();
        EXPECT_FLOAT_EQ(rig.bridge->RightTrigger, f.trigger);
        EXPECT_EQ(rig.bridge->RightTriggerDown, f.triggerDown);
        EXPECT_EQ(rig.bridge->AButton, f.a);
        EXPECT_EQ(rig.bridge->AButtonDown, f.aDown);
        EXPECT_EQ(rig.bridge->AButtonUp, f.aUp);
        EXPECT_EQ(rig.bridge->RightThumbstickAxis, f.stick);
        EXPECT_EQ(rig.bridge->LeftTrigger, 0.0f);  // the other hand is its own
    }
    // A control is reported while any controller of the hand can read it.
    EXPECT_TRUE(right.Trigger.Reported);
    // The second controller alone keeps the trigger reported. Once its trigger read fails too,
    // nobody can supply the value, but the primary button is still readable: being reported is
    // decided for each control, not for the controller.
    rig.right->Disconnect();
    rig.Step();
    EXPECT_TRUE(right.Trigger.Reported);
    second.SetReadFails(XRFeature::Trigger, true);
    rig.Step();
    EXPECT_FALSE(right.Trigger.Reported);
    EXPECT_TRUE(right.PrimaryButton.Reported);
}

// Checks the hand's own view of a pull and of a button side by side. The grip counts as pressed
// from exactly 0.2, as the bridge's down edge does and unlike its binding, and 0.19 already
// releases it. Each edge lasts one poll: the second row holds both controls and shows neither.
TEST(HandInput, EachControlHasItsPressAndBothEdgesForOnePoll) {
    InputRig rig;
    const Orvo::HandInput& left = rig.bridge->GetHand(Orvo::ControllerHand::Left);
    struct Frame {
        float grip;
        bool menu;
        bool gripPressed, gripJustPressed, gripJustReleased;
        bool menuPressed, menuJustPressed, menuJustReleased;
    };
    const Frame frames[] = {
        {0.2f, true, true, true, false, true, true, false},  // a pull presses from the threshold on
        {0.5f, true, true, false, false, true, false, false},
        {0.19f, false, false, false, true, false, false, true},
        {0.0f, false, false, false, false, false, false, false},
    };
    for (std::size_t i = 0; i < std::size(frames); ++i) {
        SCOPED_TRACE(i);
        const Frame& f = frames[i];
        rig.left->SetFeature(XRFeature::Grip, f.grip);
        rig.left->SetFeature(XRFeature::MenuButton, f.menu);
        rig.Step();
        EXPECT_FLOAT_EQ(left.Grip.Value, f.grip);
        EXPECT_EQ(left.Grip.Pressed, f.gripPressed);
        EXPECT_EQ(left.Grip.JustPressed, f.gripJustPressed);
        EXPECT_EQ(left.Grip.JustReleased, f.gripJustReleased);
        EXPECT_EQ(left.MenuButton.Pressed, f.menuPressed);
        EXPECT_EQ(left.MenuButton.JustPressed, f.menuJustPressed);
        EXPECT_EQ(left.MenuButton.JustReleased, f.menuJustReleased);
        // A button has a value as well, 1 while held and 0 otherwise, so it can be used where a
        // pull is expected.
        EXPECT_EQ(left.MenuButton.Value, f.menu ? 1.0f : 0.0f);
        // Holds in the last row too, where the grip is 0: a successful read of zero is still a
        // report.
        EXPECT_TRUE(left.Grip.Reported);
    }
    // Asking for no hand is allowed and gives a state in which nothing is reported, even while the
    // left controller is being read.
    EXPECT_FALSE(rig.bridge->GetHand(Orvo::ControllerHand::None).Grip.Reported);
}
