// The input components as scene files name them: every setting by its name, enumerations by member
// name, and the run-time state in dumps.

#include "input/ControllerOffsetHelper.h"
#include "input/LookCamera.h"
#include "modules/Modules.h"
#include "emulator/VREmulator.h"
#include "platform/reflect/SceneDump.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/reflect/TypeRegistry.h"
#include "tests/input/InputRig.h"

#include <gtest/gtest.h>

using testing_support::InputRig;
using testing_support::InputRigOptions;

// Checks the loader, the running components and the dump in one pass: first the settings as read
// from the file, then the effect of a key press, and last the text of the dumped state.
TEST(InputSceneFile, LoadsTheDesktopRigAndDumpsItsState) {
    eng::TypeRegistry registry;
    RegisterModules(registry);
    InputRigOptions options;
    // The bridge comes from the scene file, so the rig must not add a second one.
    options.addBridge = false;
    options.developmentMode = true;
    InputRig rig(options);
    // The headset is connected and the display is on, so presence has to be false for the bridge
    // to treat the headset as not worn.
    rig.hmd->SetFeature(eng::XRFeature::UserPresence, false);
    // The height of 1.1 is what the right hand anchor is expected to show after the steps below.
    rig.right->SetPose({0.2f, 1.1f, 0.3f}, eng::Quat::Identity());
    eng::SceneLoader(registry, nullptr).LoadFile(rig.scene, "tests/input/fixtures/desktop_rig.json");

    auto* bridge = rig.scene.Find("Input")->GetComponent<Orvo::InputBridge>();
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->TrackingOrigin, eng::TrackingOriginMode::Device);
    EXPECT_EQ(bridge->ThumbstickDeadzoneX, 0.1f);
    auto* emulator = rig.scene.Find("Emulator")->GetComponent<Orvo::VREmulator>();
    EXPECT_EQ(emulator->RightTrigger, eng::KeyCode::M);
    EXPECT_EQ(emulator->MaximumCameraY, 45.0f);
    EXPECT_EQ(rig.scene.FindByPath("Player/TrackingSpace/LeftHandAnchor/HandModel")
                  ->GetComponent<Orvo::ControllerOffsetHelper>()
                  ->ControllerHand,
              Orvo::ControllerHand::Left);
    EXPECT_EQ(rig.scene.Find("Camera")->GetComponent<LookCamera>()->mouseSensitivityX, 2.0f);

    // The file binds the emulator's right trigger to M. No trigger reading is set on the device,
    // so the full pull seen by the bridge comes from this key.
    rig.keys->PressKey(eng::KeyCode::M);
    rig.Step(2);
    EXPECT_EQ(bridge->RightTrigger, 1.0f);
    EXPECT_NEAR(rig.scene.FindByPath("Player/TrackingSpace/RightHandAnchor")->GetTransform().GetLocalPosition().y, 1.1f,
                1e-5f);

    const std::string text = eng::DumpScene(rig.scene, registry).Dump();
    // The fragments have no space after the colon, so they match compact output only. The dump is
    // taken after the steps, because it is to show run-time state as well as settings.
    for (const char* expected : {"\"LoadedSDK\":\"OculusSDK\"", "\"ConnectedControllerType\":\"OculusTouch\"",
                                 "\"RightTrigger\":1.0", "\"didFirstActivate\":true", "\"ElevateCameraHeight\":1.2",
                                 "\"thisControllerModel\":\"Oculus Touch Controller\""}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    }
}

TEST(InputSceneFile, ABadKeyNameNamesTheField) {
    eng::TypeRegistry registry;
    RegisterModules(registry);
    eng::Scene scene;
    const eng::JsonNode doc = eng::JsonNode::Parse(R"({"name": "S", "objects": [
        {"name": "Emulator", "components": [{"type": "VREmulator", "PlayerUp": "Ctrl"}]}]})").Root;
    // A plain try block is used because the message has to be examined: it must name both the
    // object and the field, so that the author of a scene can find the entry. FAIL covers the case
    // where the bad name loads without an exception.
    try {
        eng::SceneLoader(registry, nullptr).LoadJson(scene, doc, "inline");
        FAIL() << "loaded";
    } catch (const eng::SceneFileError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("Emulator"), std::string::npos) << message;
        EXPECT_NE(message.find("PlayerUp"), std::string::npos) << message;
    }
}
