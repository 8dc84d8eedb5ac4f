// The locomotion room as its file lays it out, walked with a simulated left stick: the step is
// climbed, the slope walked up, the wall stops the player, and the platform carries them between its
// stops. A head leaned into the wall darkens the view. At a desktop, the emulator's keys and mouse
// aim a teleport onto the room's destination pad.

#include "emulator/VREmulator.h"
#include "modules/Modules.h"
#include "platform/physics/CharacterController.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/scene/Scene.h"
#include "platform/xr/XRSystem.h"
#include "platform/xr/simulated/SimulatedXRBackend.h"
#include "player/HeadCollisionFade.h"
#include "player/LocomotionManager.h"
#include "player/OrvoPlayerController.h"
#include "player/PlayerTeleport.h"
#include "player/ScreenFader.h"
#include "tests/input/InputRig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

constexpr float kFrameSeconds = 1.0f / 72.0f;

// The room with simulated controllers, a headset that is not worn and scripted desktop input; in
// development mode (a run inside the editor) the room's desktop emulator stays and works.
struct LocomotionRoom {
    explicit LocomotionRoom(bool developmentMode = false) {
        RegisterModules(eng::TypeRegistry::Global());
        testing_support::InputRigOptions options;
        options.developmentMode = developmentMode;
        input = testing_support::AddSimulatedInput(scene, options);
        input.hmd->SetFeature(eng::XRFeature::UserPresence, false);
        left = input.left;
        const std::filesystem::path assets = eng::ResourceStore::DefaultAssetsRoot();
        auto& resources = scene.AddSystem(std::make_shared<eng::ResourceStore>(assets));
        eng::SceneLoader(eng::TypeRegistry::Global(), &resources).LoadFile(scene, assets / "scenes" / "locomotion-room.json");
        player = scene.FindObjectOfType<Orvo::OrvoPlayerController>();
        Step(2);
    }

    void Step(int frames) {
        for (int i = 0; i < frames; ++i) scene.Step(kFrameSeconds);
    }

    // Puts the standing player at (x, z) and walks forward (+z) for `seconds`.
    eng::Vec3 WalkFrom(float x, float z, float seconds) {
        eng::Transform& body = player->GetCharacterController()->GetTransform();
        body.SetPosition({x, 0.83f, z});
        Step(10);
        left->SetFeature(eng::XRFeature::Primary2DAxis, eng::Vec2{0.0f, 1.0f});
        Step(static_cast<int>(seconds * 72.0f));
        left->SetFeature(eng::XRFeature::Primary2DAxis, eng::Vec2{0.0f, 0.0f});
        Step(36);
        return body.GetPosition();
    }

    eng::Scene scene{"locomotion-room"};
    testing_support::SimulatedInput input;
    eng::SimulatedDevice* left = nullptr;
    Orvo::OrvoPlayerController* player = nullptr;
};

} // namespace

TEST(LocomotionRoom, TheStepIsClimbedTheSlopeWalkedUpAndTheWallStops) {
    struct Case {
        const char* what;
        float x, z, seconds;
        float minHeight, maxHeight;  // of the capsule's object afterwards
        float maxZ;
    };
    const Case cases[] = {
        {"onto the 0.2 m step", 2.5f, 1.0f, 2.0f, 1.02f, 1.04f, 10.0f},
        {"up the 20 degree slope", -3.0f, 1.0f, 3.0f, 1.2f, 2.3f, 10.0f},
        {"into the wall", 0.0f, 5.0f, 2.0f, 0.82f, 0.84f, 7.0f - 0.1f - 0.25f + 1e-3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocomotionRoom room;
        ASSERT_NE(room.player, nullptr);
        const eng::Vec3 end = room.WalkFrom(c.x, c.z, c.seconds);
        EXPECT_GE(end.y, c.minHeight);
        EXPECT_LE(end.y, c.maxHeight);
        EXPECT_LE(end.z, c.maxZ);
        EXPECT_TRUE(room.player->IsGrounded());
    }
}

// The platform waits 2 s at each of its two stops, 4 m apart, and travels between them at 0.5 m/s;
// the player standing on it goes along.
TEST(LocomotionRoom, ThePlatformTravelsBetweenItsStopsCarryingThePlayerStandingOnIt) {
    LocomotionRoom room;
    eng::Transform& body = room.player->GetCharacterController()->GetTransform();
    eng::Transform& platform = room.scene.FindByPath("Course/MovingPlatform")->GetTransform();
    body.SetPosition({4.0f, 0.5f + 0.83f, -3.0f});
    room.Step(5);
    ASSERT_EQ(body.GetParent(), &platform);
    EXPECT_NEAR(platform.GetPosition().z, -3.0f, 1e-5f) << "still waiting at its first stop";
    const float riderOffset = body.GetPosition().z - platform.GetPosition().z;

    room.Step(72 * 3);  // 2 + 5 + 216 frames since the room started: 1.1 s of travel
    EXPECT_NEAR(platform.GetPosition().z, -3.0f + 0.5f * (223.0f / 72.0f - 2.0f), 0.02f);
    EXPECT_EQ(body.GetParent(), &platform);
    EXPECT_NEAR(body.GetPosition().z - platform.GetPosition().z, riderOffset, 1e-3f);

    room.Step(72 * 9);  // there at 10 s, 2 s waited, 0.1 s on the way back
    EXPECT_NEAR(platform.GetPosition().z, 1.0f - 0.5f * (871.0f / 72.0f - 12.0f), 0.02f);
    EXPECT_EQ(body.GetParent(), &platform);
    EXPECT_NEAR(body.GetPosition().z - platform.GetPosition().z, riderOffset, 1e-3f);
}

TEST(LocomotionRoom, AtADesktopTheTeleportKeyAimsWithTheMouseAndJumpsToTheDestinationOnRelease) {
    LocomotionRoom room(/*developmentMode=*/true);
    ASSERT_NE(room.scene.FindObjectOfType<Orvo::VREmulator>(), nullptr);
    room.scene.FindObjectOfType<Orvo::LocomotionManager>()->ChangeLocomotion(Orvo::LocomotionType::Teleport, false);
    auto* teleport = room.scene.FindObjectOfType<Orvo::PlayerTeleport>();
    ASSERT_NE(teleport, nullptr);
    eng::Transform& body = room.player->GetCharacterController()->GetTransform();
    eng::ScriptedDesktopInput& keys = *room.input.keys;

    // The pad lies 5 m away at a heading of 233.13 degrees: the mouse turns the body there (1.25
    // degrees per "Mouse X", a tenth of a pixel) and lifts the view 18 degrees, which levels the left
    // hand's arc onto the pad (lifted 16 to 19 degrees, it lands there from the standing player's hand).
    keys.PressMouseButton(1);
    keys.MoveMouse({233.13f / 1.25f * 10.0f, -18.0f / 1.25f * 10.0f});
    room.Step(1);
    keys.ReleaseMouseButton(1);
    room.Step(1);
    EXPECT_NEAR(body.GetEulerAngles().y, 233.13f, 0.01f);

    keys.PressKey(eng::KeyCode::T);
    room.Step(36);
    EXPECT_TRUE(teleport->IsAiming());
    EXPECT_TRUE(teleport->IsValidTarget());
    EXPECT_EQ(body.GetPosition().x, 0.0f) << "aiming alone moves nothing";

    keys.ReleaseKey(eng::KeyCode::T);
    room.Step(3);
    EXPECT_FALSE(teleport->IsAiming());
    EXPECT_EQ(room.scene.FindObjectOfType<Orvo::InputBridge>()->LeftThumbstickAxis, eng::Vec2{});
    // The destination's own point; the capsule stands on the pad's top at 0.02 m.
    EXPECT_NEAR(body.GetPosition().x, -4.0f, 1e-3f);
    EXPECT_NEAR(body.GetPosition().z, -3.0f, 1e-3f);
    EXPECT_NEAR(body.GetPosition().y, 0.77f, 1e-3f);
}

TEST(LocomotionRoom, AHeadLeanedIntoTheWallDarkensTheViewUntilItIsPulledOut) {
    LocomotionRoom room;
    room.input.hmd->SetFeature(eng::XRFeature::UserPresence, true);
    auto* fade = room.scene.FindObjectOfType<Orvo::HeadCollisionFade>();
    auto* fader = room.scene.FindObjectOfType<Orvo::ScreenFader>();
    ASSERT_NE(fade, nullptr);
    ASSERT_NE(fader, nullptr);
    eng::Transform& body = room.player->GetCharacterController()->GetTransform();
    // The wall's face is at z = 6.9. The body follows the head up to it and stops there; the head
    // (a sphere of 0.1 m) leans on, into the wall.
    auto headAt = [&room](float z) { room.input.hmd->SetPose({0.0f, 1.6f, z}, eng::Quat::Identity()); };
    headAt(6.0f);
    room.Step(36);  // standing, and the scene load's fade is over
    EXPECT_NEAR(body.GetPosition().z, 6.0f, 1e-3f);
    EXPECT_EQ(fade->cols, 0) << "neither the body the head rides on nor the floor darkens the view";
    EXPECT_EQ(fader->GetFadeLevel(), 0.0f);

    headAt(6.95f);
    room.Step(3);  // the head moves in this frame's updates and meets the wall in a later fixed step
    EXPECT_LT(body.GetPosition().z, 6.9f - 0.25f);
    EXPECT_EQ(fade->cols, 1);
    EXPECT_GE(fade->GetCurrentFade(), 0.5f);
    room.Step(36);  // half a second: from 0.5 at 1 per second, capped
    EXPECT_EQ(fade->GetCurrentFade(), 0.95f);
    EXPECT_NEAR(fader->GetFadeLevel(), 0.95f, 1e-6f);

    headAt(6.0f);
    room.Step(72 + 2);  // out of the wall, clearing at 1 per second
    EXPECT_EQ(fade->cols, 0);
    EXPECT_EQ(fade->GetCurrentFade(), 0.0f);
    room.Step(2);
    EXPECT_FALSE(fader->GetPanel()->GetActiveSelf());
}
