// The locomotion room as its file lays it out, walked with a simulated left stick: the step is
// climbed, the slope walked up, the wall stops the player, and the platform carries them.

#include "modules/Modules.h"
#include "platform/physics/CharacterController.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/scene/Scene.h"
#include "platform/xr/XRSystem.h"
#include "platform/xr/simulated/SimulatedXRBackend.h"
#include "player/OrvoPlayerController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

constexpr float kFrameSeconds = 1.0f / 72.0f;

struct LocomotionRoom {
    LocomotionRoom() {
        RegisterModules(eng::TypeRegistry::Global());
        auto backend = std::make_unique<eng::SimulatedXRBackend>();
        left = &backend->AddController(eng::InputDeviceCharacteristics::Left, "Oculus Touch Controller", "Oculus");
        left->Connect();
        scene.AddSystem<eng::XRSystem>(std::move(backend));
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

TEST(LocomotionRoom, ThePlatformCarriesThePlayerStandingOnIt) {
    LocomotionRoom room;
    eng::Transform& body = room.player->GetCharacterController()->GetTransform();
    eng::Transform& platform = room.scene.FindByPath("Course/MovingPlatform")->GetTransform();
    body.SetPosition({4.0f, 0.5f + 0.83f, -3.0f});
    room.Step(5);
    ASSERT_EQ(body.GetParent(), &platform);
    platform.SetPosition(platform.GetPosition() + eng::Vec3{0.0f, 0.0f, 1.0f});
    room.Step(5);
    EXPECT_NEAR(body.GetPosition().z, -2.0f, 1e-3f);
    EXPECT_EQ(body.GetParent(), &platform);
}
