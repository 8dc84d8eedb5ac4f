// The desktop emulator (keys into its controllers and so into the bridge, mouse look, view height,
// reset, self-removal) and the look camera.

#include "emulator/VREmulator.h"
#include "input/LookCamera.h"
#include "platform/physics/Rigidbody.h"
#include "player/OrvoPlayerController.h"
#include "tests/input/InputRig.h"

#include <gtest/gtest.h>

using Orvo::InputBridge;
using Orvo::OrvoPlayerController;
using Orvo::VREmulator;
using eng::KeyCode;
using eng::XRFeature;
using testing_support::InputRig;
using testing_support::InputRigOptions;

namespace {

// A fake headset, controllers and keyboard drive the emulator here, and the results are read from
// the bridge, the player and the rig's transforms. The tests build a DesktopRig, press keys or
// move the mouse, step some frames and compare. Input set between steps takes effect in the next
// step. This subclass counts resets, which lets tests tell one reset from several that would leave
// the same state. Outside development mode the emulator destroys itself, so its reference can
// become empty during a step. The look camera is tested on a plain InputRig.
class CountingEmulator : public VREmulator {
public:
    int resets = 0;
    void ResetAll() override {
        ++resets;
        // The real reset still runs, so tests can check its effects as well as the count.
        VREmulator::ResetAll();
    }
};

// A desktop player rig: camera rig, hand anchors, a player controller and the emulator. The headset
// is connected but not worn.
struct DesktopRig {
    // The presence flag is cleared before any frame runs, so the first step already counts as
    // desktop use. The emulator is added last, when the player, camera rig and hand anchors are in
    // the scene.
    explicit DesktopRig(bool developmentMode = true, bool withPlayer = true) : rig(Options(developmentMode)) {
        rig.hmd->SetFeature(XRFeature::UserPresence, false);
        eng::GameObject& playerObject = rig.scene.CreateObject("Player");
        if (withPlayer) player = &playerObject.AddComponent<OrvoPlayerController>();
        cameraRig = &rig.scene.CreateObject("CameraRig", &playerObject.GetTransform()).GetTransform();
        left = &rig.scene.CreateObject("LeftHandAnchor", cameraRig).GetTransform();
        right = &rig.scene.CreateObject("RightHandAnchor", cameraRig).GetTransform();
        emulator = eng::Ref<CountingEmulator>(&rig.scene.CreateObject("Emulator").AddComponent<CountingEmulator>());
    }

    // Static because it runs in the initializer list, before any member exists.
    static InputRigOptions Options(bool developmentMode) {
        InputRigOptions options;
        options.developmentMode = developmentMode;
        return options;
    }

    // Declared first so that it is built first and destroyed last: the members below refer to
    // objects in its scene.
    InputRig rig;
    // Stays null when the rig is built without a player, so such tests must not go through it.
    OrvoPlayerController* player = nullptr;
    eng::Transform* cameraRig = nullptr;
    eng::Transform* left = nullptr;
    eng::Transform* right = nullptr;
    // A Ref and not a plain pointer, because it tests false once the component is destroyed.
    eng::Ref<CountingEmulator> emulator;
};

// Counts real and emulated controllers alike. The rig has two of its own, so a result of 2 means
// the emulator has none connected.
std::size_t ConnectedControllers(const InputRig& rig) {
    std::vector<eng::XRDevice> controllers;
    rig.scene.GetSystem<eng::XRSystem>()->GetDevices(eng::InputDeviceCharacteristics::Controller, controllers);
    return controllers.size();
}

void ExpectNear(eng::Vec3 actual, eng::Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

} // namespace

TEST(VREmulator, KeysReadAsControllerInputWithTheBridgesEdges) {
    struct Case {
        KeyCode key;
        // Null for the keys that set a flag and pull nothing.
        float InputBridge::*pull;
        bool InputBridge::*flag;
        bool InputBridge::*down;  // the pull's press edge
    };
    const Case cases[] = {
        {KeyCode::Z, &InputBridge::RightTrigger, nullptr, &InputBridge::RightTriggerDown},
        {KeyCode::X, &InputBridge::RightGrip, nullptr, &InputBridge::RightGripDown},
        {KeyCode::C, nullptr, &InputBridge::RightThumbNear, nullptr},
        {KeyCode::V, &InputBridge::LeftTrigger, nullptr, &InputBridge::LeftTriggerDown},
        {KeyCode::B, &InputBridge::LeftGrip, nullptr, &InputBridge::LeftGripDown},
        {KeyCode::N, nullptr, &InputBridge::LeftThumbNear, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(eng::KeyCodeName(c.key));
        // A new rig for every key, so no press or edge carries over from the case before.
        DesktopRig d;
        d.rig.keys->PressKey(c.key);
        for (int frame = 0; frame < 4; ++frame) {
            d.rig.Step();
            if (c.pull) {
                EXPECT_EQ(d.rig.bridge->*c.pull, 1.0f);
            }
            if (c.flag) {
                EXPECT_TRUE(d.rig.bridge->*c.flag);
            }
            // The press edge fires once, on the frame the key goes down, and no other edge does.
            for (bool InputBridge::*edge : {&InputBridge::RightTriggerDown, &InputBridge::LeftTriggerDown,
                                           &InputBridge::RightGripDown, &InputBridge::LeftGripDown}) {
                // For Z, RightTriggerDown is expected in frame 0 alone and the other three edges
                // in no frame. For C and N `down` is null and matches no edge, so all four must
                // stay false.
                EXPECT_EQ(d.rig.bridge->*edge, edge == c.down && frame == 0);
            }
        }
        d.rig.keys->ReleaseKey(c.key);
        d.rig.Step();
        if (c.pull) {
            EXPECT_EQ(d.rig.bridge->*c.pull, 0.0f);
        }
        if (c.flag) {
            EXPECT_FALSE(d.rig.bridge->*c.flag);
        }
    }
}

TEST(VREmulator, AWornHeadsetKeepsTheControllersReal) {
    DesktopRig d;
    // Set before the first step, so the emulator sees a worn headset from the start.
    d.rig.hmd->SetFeature(XRFeature::UserPresence, true);
    d.rig.right->SetFeature(XRFeature::Trigger, 0.4f);
    d.rig.keys->PressKey(KeyCode::Z);
    d.rig.Step(2);
    // Had the key counted, this would read 1.
    EXPECT_EQ(d.rig.bridge->RightTrigger, 0.4f);
    EXPECT_FALSE(d.emulator->DidFirstActivate());
}

TEST(VREmulator, TheControllersOfTheRigStillCountBesideTheKeys) {
    DesktopRig d;
    d.rig.right->SetFeature(XRFeature::Trigger, 0.4f);
    d.rig.right->SetFeature(XRFeature::PrimaryButton, true);
    d.rig.Step();
    EXPECT_EQ(d.rig.bridge->RightTrigger, 0.4f);
    EXPECT_TRUE(d.rig.bridge->AButtonDown);
    d.rig.keys->PressKey(KeyCode::Z);  // the key pulls further than the finger
    d.rig.Step();
    // The larger of the two pulls counts: 1 from the key against 0.4 from the controller. Once the
    // key is up, the 0.4 shows again.
    EXPECT_EQ(d.rig.bridge->RightTrigger, 1.0f);
    EXPECT_TRUE(d.rig.bridge->AButton);
    EXPECT_FALSE(d.rig.bridge->RightTriggerDown);  // 0.4 was past the threshold already
    d.rig.keys->ReleaseKey(KeyCode::Z);
    d.rig.Step();
    EXPECT_EQ(d.rig.bridge->RightTrigger, 0.4f);
}

TEST(VREmulator, PlacesTheHandsOnTheFirstDesktopFrame) {
    DesktopRig d;
    d.rig.Step();
    EXPECT_TRUE(d.emulator->DidFirstActivate());
    // Local positions, measured from the camera rig that both anchors hang under.
    ExpectNear(d.left->GetLocalPosition(), {-0.2f, -0.2f, 0.5f});
    ExpectNear(d.right->GetLocalPosition(), {0.2f, -0.2f, 0.5f});
    EXPECT_TRUE(d.player->ElevateCameraIfNoHMDPresent);
}

TEST(VREmulator, ViewHeightFollowsTheKeysWithinItsLimits) {
    struct Case {
        KeyCode key;
        // A frame lasts 0.02 s, so 25 frames move the view 0.5 m. 400 frames would move it 8 m,
        // past either limit, and the height stops at 5.0 or 0.2.
        int frames;
        float expected;
    };
    const Case cases[] = {
        {KeyCode::LeftAlt, 25, 1.65f + 0.5f},   // one metre per second
        {KeyCode::LeftControl, 25, 1.65f - 0.5f},
        {KeyCode::LeftAlt, 400, 5.0f},
        {KeyCode::LeftControl, 400, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << eng::KeyCodeName(c.key) << " for " << c.frames << " frames");
        DesktopRig d;
        // Runs the first frame before the key goes down, so exactly `frames` steps see it pressed.
        d.rig.Step();
        d.rig.keys->PressKey(c.key);
        d.rig.Step(c.frames);
        EXPECT_NEAR(d.player->ElevateCameraHeight, c.expected, 1e-4f);
    }
    DesktopRig both;
    both.rig.keys->PressKey(KeyCode::LeftAlt);
    both.rig.keys->PressKey(KeyCode::LeftControl);
    both.rig.Step(26);  // up wins; the first frame's poll already sees both keys
    EXPECT_NEAR(both.player->ElevateCameraHeight, 1.65f + 0.52f, 1e-4f);
}

TEST(VREmulator, MouseLooksWhileTheSecondaryButtonIsHeld) {
    DesktopRig d;
    d.rig.Step();
    d.rig.keys->MoveMouse({20.0f, -10.0f});  // not held: nothing turns
    d.rig.Step();
    // Movement without the button is dropped, not saved up: the later result of 1.25 comes from
    // the second movement alone.
    EXPECT_EQ(d.emulator->GetMouseRotationY(), 0.0f);

    d.rig.keys->PressMouseButton(1);
    d.rig.keys->MoveMouse({20.0f, -10.0f});  // "Mouse X" 2, "Mouse Y" 1
    d.rig.Step();
    // Ten pixels make one axis unit and one unit turns 1.25 degrees. Moving the mouse up is
    // negative in pixels but positive here.
    EXPECT_FLOAT_EQ(d.emulator->GetMouseRotationY(), 1.25f);
    // Looking up is a negative turn about x, which reads back as 358.75. The camera rig takes the
    // pitch, while the player's body takes the sideways turn of 2 * 1.25.
    EXPECT_NEAR(d.cameraRig->GetLocalEulerAngles().x, 360.0f - 1.25f, 1e-3f);
    EXPECT_NEAR(d.player->GetTransform().GetLocalEulerAngles().y, 2.5f, 1e-3f);
    const auto* input = d.rig.scene.GetSystem<eng::DesktopInput>();
    EXPECT_TRUE(input->GetCursorLocked());
    EXPECT_FALSE(input->GetCursorVisible());
    EXPECT_TRUE(d.rig.keys->IsCursorLocked());

    // 1000 units would turn 1250 degrees; the angle stops at 90.
    d.rig.keys->MoveMouse({0.0f, -10000.0f});
    d.rig.Step();
    EXPECT_EQ(d.emulator->GetMouseRotationY(), 90.0f);

    d.rig.keys->ReleaseMouseButton(1);
    d.rig.Step();
    // The cursor is given back in the frame after the button goes up.
    EXPECT_FALSE(input->GetCursorLocked());
    EXPECT_TRUE(input->GetCursorVisible());
}

TEST(VREmulator, PuttingTheHeadsetOnResetsOnce) {
    DesktopRig d;
    d.rig.keys->PressKey(KeyCode::LeftAlt);
    d.rig.keys->PressMouseButton(1);
    d.rig.keys->MoveMouse({0.0f, -40.0f});
    d.rig.Step(10);
    // Let go before the headset goes on, so the key cannot move the height after the reset.
    d.rig.keys->ReleaseKey(KeyCode::LeftAlt);
    // Ten frames raise the view 0.2 m, from 1.65 to 1.85. This and the next check make sure there
    // is something to reset.
    ASSERT_GT(d.player->ElevateCameraHeight, 1.8f);
    ASSERT_NE(d.cameraRig->GetLocalEulerAngles().x, 0.0f);
    // Taken as a starting count, so the test depends on the change and not on earlier resets.
    const int resetsBefore = d.emulator->resets;

    d.rig.hmd->SetFeature(XRFeature::UserPresence, true);
    d.rig.Step();
    EXPECT_EQ(d.emulator->resets, resetsBefore + 1);
    EXPECT_FALSE(d.emulator->DidFirstActivate());
    ExpectNear(d.left->GetLocalPosition(), eng::Vec3::Zero());
    ExpectNear(d.right->GetLocalPosition(), eng::Vec3::Zero());
    ExpectNear(d.cameraRig->GetLocalEulerAngles(), eng::Vec3::Zero());
    EXPECT_FLOAT_EQ(d.player->ElevateCameraHeight, 1.65f);

    d.player->ElevateCameraHeight = 2.0f;  // while worn, nothing is reset again
    d.rig.Step(5);
    EXPECT_EQ(d.emulator->resets, resetsBefore + 1);
    EXPECT_EQ(d.player->ElevateCameraHeight, 2.0f);
}

TEST(VREmulator, OutsideDevelopmentModeItRemovesItself) {
    DesktopRig d(/*developmentMode=*/false);
    // The flag, hand and camera rig get values unlike those expected below, so the checks cannot
    // pass on untouched defaults.
    d.player->ElevateCameraIfNoHMDPresent = false;
    d.left->SetLocalPosition({1.0f, 1.0f, 1.0f});
    d.cameraRig->SetLocalEulerAngles({0.0f, 30.0f, 0.0f});
    d.rig.keys->PressKey(KeyCode::Z);
    d.rig.keys->PressKey(KeyCode::LeftAlt);
    d.rig.Step();
    EXPECT_FALSE(d.emulator);  // gone at the end of its first frame
    EXPECT_TRUE(d.player->ElevateCameraIfNoHMDPresent);
    ExpectNear(d.left->GetLocalPosition(), eng::Vec3::Zero());  // the reset of its removal
    ExpectNear(d.cameraRig->GetLocalEulerAngles(), eng::Vec3::Zero());
    EXPECT_EQ(d.rig.bridge->RightTrigger, 0.0f);
    // LeftAlt was down during that frame, yet the height did not move.
    EXPECT_EQ(d.player->ElevateCameraHeight, 1.65f);
    EXPECT_EQ(ConnectedControllers(d.rig), 2u);  // the rig's own; the emulator's went with it
    // Both keys are still held, so these frames show that nothing is left to react to them.
    d.rig.Step(3);
    EXPECT_EQ(d.rig.bridge->RightTrigger, 0.0f);
    EXPECT_EQ(d.player->ElevateCameraHeight, 1.65f);
}

TEST(VREmulator, ResetRunsOnceDuringRemoval) {
    // -1 is no possible count, so the final check also fails if the probe did not run.
    int resets = -1;
    {
        DesktopRig d(/*developmentMode=*/false);
        // A plain pointer is enough here, as the probe reads it within the one frame in which the
        // component still exists.
        CountingEmulator* emulator = d.emulator.Get();
        // Read the count from inside the frame: the component is destroyed at its end.
        auto probe = InputBridge::OnInputsUpdated.Add([&] { resets = emulator->resets; });
        d.rig.Step();
        // The event is static and outlives the rig, while the probe holds a pointer to the
        // emulator and a reference to a local. It has to go before either does.
        InputBridge::OnInputsUpdated.Remove(probe);
    }
    EXPECT_EQ(resets, 1);
}

TEST(VREmulator, NoResetWhileQuitting) {
    DesktopRig d;
    d.rig.Step();
    // 3.0 differs from the 1.65 that a reset writes, so an unwanted reset would show in the height
    // too.
    const float height = d.player->ElevateCameraHeight = 3.0f;
    d.rig.app->NotifyQuitting();
    EXPECT_TRUE(d.emulator->IsQuitting());
    const int resets = d.emulator->resets;
    // Compare the removal test above, where going away does reset. After the quit notice,
    // switching off must leave both count and height alone.
    d.emulator->SetEnabled(false);
    EXPECT_EQ(d.emulator->resets, resets);
    EXPECT_EQ(d.player->ElevateCameraHeight, height);
    // Off, its keys press nothing.
    d.rig.keys->PressKey(KeyCode::Z);
    d.rig.Step();
    EXPECT_EQ(d.rig.bridge->RightTrigger, 0.0f);
    // The component still exists, but switched off it keeps no controllers connected.
    EXPECT_EQ(ConnectedControllers(d.rig), 2u);
}

TEST(VREmulator, WorksWithoutAPlayer) {
    DesktopRig d(/*developmentMode=*/true, /*withPlayer=*/false);
    d.rig.keys->PressKey(KeyCode::X);
    d.rig.keys->PressKey(KeyCode::LeftAlt);
    d.rig.keys->PressMouseButton(1);
    d.rig.keys->MoveMouse({10.0f, -10.0f});
    // Still 1.25 after three frames: a mouse movement counts in one frame, not in every frame the
    // button is held.
    d.rig.Step(3);
    EXPECT_EQ(d.rig.bridge->RightGrip, 1.0f);
    EXPECT_FLOAT_EQ(d.emulator->GetMouseRotationY(), 1.25f);
    d.rig.hmd->SetFeature(XRFeature::UserPresence, true);
    // Putting the headset on ends the desktop state with no player to reset.
    d.rig.Step();
    EXPECT_FALSE(d.emulator->DidFirstActivate());
}

TEST(LookCamera, TurnsWithTheMouseAndJumpsUpOnU) {
    InputRig rig;
    auto& camera = rig.scene.CreateObject("Camera").AddComponent<LookCamera>();
    rig.keys->MoveMouse({10.0f, 0.0f});
    rig.Step();
    EXPECT_EQ(camera.GetTransform().GetLocalEulerAngles(), eng::Vec3::Zero());

    rig.keys->PressMouseButton(1);
    rig.keys->MoveMouse({10.0f, -4.0f});  // "Mouse X" 1, "Mouse Y" 0.4
    rig.Step();
    // 0.4 units at 5 degrees each. The pitch is its negative, read back as 358, and one unit
    // sideways gives the yaw of 5.
    EXPECT_FLOAT_EQ(camera.rotY, 2.0f);
    ExpectNear(camera.GetTransform().GetLocalEulerAngles(), {358.0f, 5.0f, 0.0f});

    rig.keys->MoveMouse({0.0f, -1000.0f});
    rig.Step();
    // 100 more units would add 500 degrees; the angle stops at 89.5, half a degree short of
    // straight up.
    EXPECT_EQ(camera.rotY, 89.5f);

    rig.keys->PressKey(KeyCode::U);
    rig.Step();
    EXPECT_EQ(camera.GetTransform().GetLocalPosition(), eng::Vec3(0.0f, 3500.0f, 0.0f));
}

TEST(LookCamera, FreezesTheRotationOfItsRigidBody) {
    InputRig rig;
    eng::GameObject& go = rig.scene.CreateObject("Camera");
    auto& body = go.AddComponent<eng::Rigidbody>();
    // Set before the camera is added, so the check shows that the rotation freeze joins the
    // existing constraint and does not replace it.
    body.Constraints = eng::RigidbodyConstraints::FreezePositionY;
    go.AddComponent<LookCamera>();
    rig.Step();
    EXPECT_EQ(body.Constraints, eng::RigidbodyConstraints::FreezePositionY | eng::RigidbodyConstraints::FreezeRotation);
}
