// Which runtime, headset and controllers are in use, the tracking-origin change and vibration.

#include "tests/input/InputRig.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

using Orvo::ControllerHand;
using Orvo::ControllerType;
using Orvo::InputBridge;
using Orvo::SDKProvider;
using eng::XRFeature;
using testing_support::InputRig;
using testing_support::InputRigOptions;

// Checks what the bridge concludes from the names, makers and refresh rate that simulated devices
// report, and what it sends back to them. Most cases fill in the rig options, build a rig and read
// the bridge's answers, some of them only after a step has delivered a device notification. The
// later tests go the other way: they ask for vibration or a tracking origin and read the impulses,
// requests and log lines that result. Where a test needs a setting that the options lack, it adds
// the bridge itself after making that setting, so the bridge starts with it in place.
TEST(DeviceDetection, RuntimeNameGivesTheLoadedSDK) {
    const std::pair<const char*, SDKProvider> cases[] = {
        {"OpenVR", SDKProvider::OpenVR},
        {"openvr", SDKProvider::OpenVR},
        {"OpenVR Display", SDKProvider::OpenVR},
        {"OPENVR", SDKProvider::OpenVR},
        {"Oculus", SDKProvider::OculusSDK},
        {"oculus display", SDKProvider::OculusSDK},
        {"SteamVR/OpenXR", SDKProvider::Unknown},
        {"My OpenVR", SDKProvider::Unknown},  // it must begin with the name
        {"", SDKProvider::Unknown},            // no runtime loaded
    };
    for (const auto& [runtime, expected] : cases) {
        SCOPED_TRACE(runtime);
        InputRigOptions options;
        options.runtimeName = runtime;
        // A neutral maker leaves the runtime name as the only hint, so the default headset cannot
        // influence the answer.
        options.headsetManufacturer = "Acme";
        InputRig rig(options);
        EXPECT_EQ(rig.bridge->LoadedSDK(), expected);
        EXPECT_EQ(rig.bridge->GetLoadedSDK(), expected);
    }
    // A scene without a rig has no simulated runtime to ask, and the bridge still has to answer
    // Unknown.
    eng::Scene bare;
    EXPECT_EQ(bare.CreateObject("Input").AddComponent<InputBridge>().LoadedSDK(), SDKProvider::Unknown);
}

// The three answers are independent and follow different rules. Oculus needs the exact maker name,
// or a runtime name containing it in any letter case. Quest needs "Oculus Quest" within the
// headset name, or an Oculus headset at 72 Hz. HTC needs the maker or the runtime name, with
// letter case respected. So a headset can be a Quest without counting as an Oculus device, as the
// "Oculus Quest" row made by Acme shows.
TEST(DeviceDetection, HeadsetMakerRules) {
    struct Case {
        const char* name;
        const char* manufacturer;
        const char* runtime;
        float refreshRate;
        bool oculus, quest, htc;
    };
    const Case cases[] = {
        {"Rift S", "Oculus", "", 80.0f, true, false, false},
        {"Rift S", "oculus", "", 80.0f, false, false, false},  // the maker must match exactly
        {"Headset", "Acme", "Oculus", 90.0f, true, false, false},  // the runtime name tells
        {"Headset", "Acme", "Some OCULUS Runtime", 90.0f, true, false, false},
        {"Oculus Quest", "Acme", "", 90.0f, false, true, false},
        {"Standalone (Oculus Quest)", "Acme", "", 90.0f, false, true, false},
        {"Quest 2", "Oculus", "", 72.0f, true, true, false},  // an Oculus headset at 72 Hz
        {"Quest 2", "Oculus", "", 90.0f, true, false, false},
        {"Vive", "Acme", "", 72.0f, false, false, false},
        {"Vive", "HTC", "", 90.0f, false, false, true},
        {"Vive", "Acme", "HTC Vive Runtime", 90.0f, false, false, true},
        {"Vive", "Acme", "htc", 90.0f, false, false, false},  // letter case counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " / " << c.manufacturer << " / " << c.runtime);
        InputRigOptions options;
        options.headsetName = c.name;
        options.headsetManufacturer = c.manufacturer;
        options.runtimeName = c.runtime;
        options.addBridge = false;
        InputRig rig(options);
        // The refresh rate is not among the options, so it is set between building the rig and
        // adding the bridge. With "Quest 2" from Oculus, 72 gives a Quest and 90 does not.
        rig.xr->SetDisplayRefreshRate(c.refreshRate);
        auto& bridge = rig.scene.CreateObject("Input").AddComponent<InputBridge>();
        EXPECT_EQ(bridge.IsOculusDevice(), c.oculus);
        EXPECT_EQ(bridge.IsOculusQuest(), c.quest);
        EXPECT_EQ(bridge.IsHTCDevice(), c.htc);
    }
}

TEST(DeviceDetection, AnOculusHeadsetUnderOpenVRHasNoTouchSensors) {
    struct Case {
        const char* runtime;
        SDKProvider sdk;
        bool touch;
    };
    for (const Case& c : {Case{"OpenVR", SDKProvider::OpenVR, false}, Case{"Oculus", SDKProvider::OculusSDK, true}}) {
        SCOPED_TRACE(c.runtime);
        InputRigOptions options;
        options.runtimeName = c.runtime;
        InputRig rig(options);
        // The runtime name "OpenVR" cannot make this true, so the answer rests on the rig's
        // default headset. That keeps the headset the same in both cases and leaves the runtime as
        // the only difference behind the touch flags.
        EXPECT_TRUE(rig.bridge->IsOculusDevice());
        EXPECT_EQ(rig.bridge->LoadedSDK(), c.sdk);
        EXPECT_EQ(rig.bridge->SupportsIndexTouch, c.touch);
        EXPECT_EQ(rig.bridge->SupportsThumbTouch, c.touch);
        EXPECT_EQ(rig.bridge->ConnectedControllerType, ControllerType::OculusTouch);
    }
}

// The right controller's name is tested first: "Knuckles" anywhere in it wins even with an Oculus
// headset and runtime. Otherwise the headset decides, giving Touch for Oculus and Wand for HTC,
// and Unknown is left for the rest.
TEST(DeviceDetection, ControllerTypeRules) {
    struct Case {
        const char* rightName;
        const char* leftName;
        const char* manufacturer;
        const char* runtime;
        ControllerType expected;
        bool index;
    };
    const Case cases[] = {
        {"Knuckles EV3", "Knuckles EV3", "Oculus", "Oculus", ControllerType::Knuckles, true},  // even on Oculus
        {"Valve Index Controller (Knuckles)", "", "Valve", "", ControllerType::Knuckles, true},
        {"knuckles", "", "Valve", "", ControllerType::Unknown, false},  // letter case counts
        {"Index", "Knuckles Left", "Valve", "", ControllerType::Unknown, false},  // only the right one counts
        {"Oculus Touch Controller", "", "Oculus", "", ControllerType::OculusTouch, false},
        {"Vive Wand", "", "HTC", "", ControllerType::Wand, false},
        {"Something", "", "Acme", "", ControllerType::Unknown, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rightName);
        InputRigOptions options;
        options.headsetManufacturer = c.manufacturer;
        options.runtimeName = c.runtime;
        options.controllerName = c.rightName;
        options.addBridge = false;
        InputRig rig(options);
        // The left name is replaced before the bridge is added, so both names are in place when it
        // first works out the type. In the "Index" row only the left controller says Knuckles, and
        // the type must stay Unknown.
        rig.left->SetName(c.leftName);
        auto& bridge = rig.scene.CreateObject("Input").AddComponent<InputBridge>();
        EXPECT_EQ(bridge.ConnectedControllerType, c.expected);
        EXPECT_EQ(bridge.IsValveIndexController(), c.index);
        EXPECT_EQ(bridge.SupportsBothTouchPadAndJoystick, c.index);
        EXPECT_EQ(bridge.GetControllerName(), c.rightName);
    }
}

TEST(DeviceDetection, KnucklesReadTheStickFromTheSecondaryAxis) {
    InputRigOptions options;
    options.controllerName = "Knuckles EV3";
    InputRig rig(options);
    // Without this flag the axes would be read the other way, and the checks below would fail for
    // a reason that is harder to see.
    ASSERT_TRUE(rig.bridge->SupportsBothTouchPadAndJoystick);
    rig.left->SetFeature(XRFeature::Primary2DAxis, eng::Vec2(0.1f, 0.2f));    // the touch pad
    rig.left->SetFeature(XRFeature::Secondary2DAxis, eng::Vec2(0.3f, 0.4f));  // the stick
    // The two clicks are set to opposite values, so a true LeftThumbstick can only have come from
    // the secondary one.
    rig.left->SetFeature(XRFeature::Secondary2DAxisClick, true);
    rig.left->SetFeature(XRFeature::Primary2DAxisClick, false);
    rig.Step();
    EXPECT_EQ(rig.bridge->LeftThumbstickAxis, eng::Vec2(0.3f, 0.4f));
    EXPECT_EQ(rig.bridge->LeftTouchPadAxis, eng::Vec2(0.1f, 0.2f));
    EXPECT_TRUE(rig.bridge->LeftThumbstick);
    // The stick was not pressed in an earlier frame, so this first pressed frame also counts as
    // the moment of going down.
    EXPECT_TRUE(rig.bridge->LeftThumbstickDown);
}

TEST(DeviceDetection, RefreshedOnEveryDeviceNotification) {
    InputRigOptions options;
    // Nothing is connected at first, and the empty runtime and neutral maker keep the type Unknown
    // until a device reports something.
    options.connectDevices = false;
    options.runtimeName = "";
    options.headsetManufacturer = "Acme";
    InputRig rig(options);
    EXPECT_EQ(rig.bridge->ConnectedControllerType, ControllerType::Unknown);

    rig.right->SetName("Valve Index Controller (Knuckles)");
    rig.right->Connect();
    EXPECT_FALSE(rig.bridge->IsValveIndexController());  // the notification arrives in the next poll
    rig.Step();
    EXPECT_EQ(rig.bridge->ConnectedControllerType, ControllerType::Knuckles);

    // Renaming a connected controller sends nothing by itself. The headset's connection below is
    // what makes the bridge read the names again, and HTC as the maker then gives Wand.
    rig.right->SetName("Vive Wand");  // configuration changed
    rig.hmd->SetManufacturer("HTC");
    rig.hmd->Connect();
    rig.Step();
    EXPECT_EQ(rig.bridge->ConnectedControllerType, ControllerType::Wand);

    // A disconnect refreshes the type too. The right controller is still connected as "Vive Wand",
    // but without the headset there is no maker to go by, which shows that the controller's name
    // alone does not give Wand.
    rig.hmd->Disconnect();
    rig.Step();
    EXPECT_EQ(rig.bridge->ConnectedControllerType, ControllerType::Unknown);
}

TEST(Vibration, ReachesTheControllersOfTheHand) {
    struct Case {
        ControllerHand hand;
        bool left, right;
    };
    const Case cases[] = {
        {ControllerHand::Left, true, false},
        {ControllerHand::Right, false, true},
        {ControllerHand::None, true, false},  // None goes to the left controller
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.hand));
        // A new rig for each case starts both controllers with no recorded impulses, so the lists
        // compared below hold this call's impulses alone.
        InputRig rig;
        rig.bridge->VibrateController(0.5f, 0.8f, 0.25f, c.hand);
        // The recorded impulse carries 0 followed by the second and third arguments, 0.8 and 0.25.
        // The first argument, 0.5, has no place in it.
        const std::vector<eng::HapticImpulse> one{{0, 0.8f, 0.25f}};
        EXPECT_EQ(rig.left->GetImpulses(), c.left ? one : std::vector<eng::HapticImpulse>{});
        EXPECT_EQ(rig.right->GetImpulses(), c.right ? one : std::vector<eng::HapticImpulse>{});
        EXPECT_TRUE(rig.hmd->GetImpulses().empty());
        // The device list is static and shared by all bridges, so it has to be empty again after
        // the call; entries left behind could reach a later look-up.
        EXPECT_TRUE(InputBridge::devices.empty());
    }
}

TEST(Vibration, SkipsDevicesWithoutImpulsesAndOtherSources) {
    InputRig rig;
    // The tracker carries the Left characteristic, so a search for left-hand devices can match it
    // as well as the controller. Its capabilities, not its side, must keep the impulse away.
    auto& tracker = rig.xr->AddDevice("Left tracker", eng::InputDeviceCharacteristics::Left);
    tracker.SetHapticCapabilities(eng::HapticCapabilities{1, false, true});
    tracker.Connect();
    rig.Step();
    rig.bridge->VibrateController(0.0f, 1.0f, 0.1f, ControllerHand::Left);
    // The device that cannot take impulses must not stop the call: the left controller still gets
    // its one.
    EXPECT_EQ(rig.left->GetImpulses().size(), 1u);
    EXPECT_TRUE(tracker.GetImpulses().empty());

    for (auto source : {Orvo::XRInputSource::OVRInput, Orvo::XRInputSource::SteamVR}) {
        // Drops the impulse recorded earlier; otherwise the list would not be empty even when the
        // other source sends nothing.
        rig.left->ClearImpulses();
        rig.bridge->InputSource = source;
        rig.bridge->VibrateController(0.0f, 1.0f, 0.1f, ControllerHand::Left);
        EXPECT_TRUE(rig.left->GetImpulses().empty());
    }
}

// The request goes out one frame after the bridge starts, once to each running subsystem, and each
// gives one log line for success or failure. With no subsystem there is a single warning instead.
// A refusal does not end the round: in the last case the first subsystem supports only Device and
// fails, and the second still gets its request for Floor and accepts.
TEST(TrackingOrigin, AppliedOnceAfterTheFirstFrame) {
    struct Case {
        const char* name;
        std::vector<eng::TrackingOriginMode> supported;  // one subsystem per entry
        eng::TrackingOriginMode mode;
        std::vector<std::pair<eng::LogLevel, std::string>> lines;
    };
    using M = eng::TrackingOriginMode;
    const Case cases[] = {
        {"no subsystems", {}, M::Floor,
         {{eng::LogLevel::Warning, "No subsystems detected. Unable to set Tracking Origin to Floor"}}},
        {"one refuses", {M::Unknown}, M::Floor, {{eng::LogLevel::Info, "Failed to set TrackingOriginMode to Floor"}}},
        {"one accepts", {M::Device | M::Floor}, M::Device,
         {{eng::LogLevel::Info, "Successfully set TrackingOriginMode to Device"}}},
        {"each is tried", {M::Device, M::Floor | M::Device}, M::Floor,
         {{eng::LogLevel::Info, "Failed to set TrackingOriginMode to Floor"},
          {eng::LogLevel::Info, "Successfully set TrackingOriginMode to Floor"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputRigOptions options;
        options.addBridge = false;
        InputRig rig(options);
        std::vector<eng::SimulatedInputSubsystem*> subsystems;
        for (M modes : c.supported) {
            subsystems.push_back(&rig.xr->AddInputSubsystem());
            subsystems.back()->SetSupportedTrackingOriginModes(modes);
        }
        auto& bridge = rig.scene.CreateObject("Input").AddComponent<InputBridge>();
        // The mode is set after the component is added but before the first step, which is early
        // enough because the request waits for a later frame.
        bridge.TrackingOrigin = c.mode;
        // Capturing starts only now, so log lines from building the rig and the bridge cannot
        // upset the counts.
        testing_support::LogCapture log;
        rig.Step();
        EXPECT_TRUE(log.Lines().empty());  // it waits one frame
        // One more step would be enough for the request; the extra ones give a repeated request
        // time to show up as a surplus line.
        rig.Step(3);
        // Stops the test on a wrong count, since the loop below indexes both lists with the same
        // number.
        ASSERT_EQ(log.Lines().size(), c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(log.Lines()[i].level, c.lines[i].first);
            EXPECT_EQ(log.Lines()[i].text, c.lines[i].second);
        }
        // Exactly one request per subsystem, including one that refused.
        for (auto* s : subsystems) EXPECT_EQ(s->GetRequests(), std::vector<M>{c.mode});  // not retried
    }
}

TEST(TrackingOrigin, StoppedSubsystemsDoNotCount) {
    InputRigOptions options;
    options.addBridge = false;
    InputRig rig(options);
    // The subsystem exists but is not running, so the outcome must be the same warning as with
    // none at all.
    rig.xr->AddInputSubsystem().SetRunning(false);
    rig.scene.CreateObject("Input").AddComponent<InputBridge>();
    testing_support::LogCapture log;
    // The first step is the waiting frame and the second makes the attempt.
    rig.Step(2);
    EXPECT_TRUE(log.Contains("No subsystems detected. Unable to set Tracking Origin to Floor"));
}
