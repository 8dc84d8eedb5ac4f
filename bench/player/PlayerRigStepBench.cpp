// One whole frame (Scene::Step) of the locomotion room with the player walking in a circle while
// aiming a teleport: the left stick pushed forward and the right stick turning smoothly, so every
// frame runs the player controller (capsule sizing, ground ray, head follow, platform check), smooth
// locomotion's move through the capsule mover and the turn, the teleport aim (an arc of 50 segments
// traced with ray casts each fixed step, the marker and the line), plus the input poll and the physics
// step. Teleporting is switched on beside smooth locomotion, which a player cannot choose, so that
// one frame pays for every part of the rig. Nothing is drawn.

#include "modules/Modules.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/scene/Scene.h"
#include "platform/xr/XRSystem.h"
#include "platform/xr/simulated/SimulatedXRBackend.h"
#include "player/OrvoPlayerController.h"
#include "player/PlayerRotation.h"
#include "player/PlayerTeleport.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

constexpr float kFrameSeconds = 1.0f / 72.0f;
constexpr int kArcSegments = 50;

void PlayerRigStep(benchmark::State& state) {
    RegisterModules(eng::TypeRegistry::Global());
    eng::Scene scene("locomotion-room");
    auto backend = std::make_unique<eng::SimulatedXRBackend>();
    backend->AddInputSubsystem();
    eng::SimulatedDevice& left = backend->AddController(eng::InputDeviceCharacteristics::Left, "Oculus Touch Controller", "Oculus");
    eng::SimulatedDevice& right = backend->AddController(eng::InputDeviceCharacteristics::Right, "Oculus Touch Controller", "Oculus");
    left.Connect();
    right.Connect();
    scene.AddSystem<eng::XRSystem>(std::move(backend));
    const std::filesystem::path assets = eng::ResourceStore::DefaultAssetsRoot();
    auto& resources = scene.AddSystem(std::make_shared<eng::ResourceStore>(assets));
    eng::SceneLoader(eng::TypeRegistry::Global(), &resources).LoadFile(scene, assets / "scenes" / "locomotion-room.json");
    scene.FindObjectOfType<Orvo::PlayerRotation>()->RotationType = Orvo::RotationMechanic::Smooth;
    auto* teleport = scene.FindObjectOfType<Orvo::PlayerTeleport>(true);
    if (!teleport) {
        state.SkipWithError("the rig has no teleport");
        return;
    }
    teleport->SegmentCount = kArcSegments;
    left.SetFeature(eng::XRFeature::Primary2DAxis, eng::Vec2{0.0f, 1.0f});
    right.SetFeature(eng::XRFeature::Primary2DAxis, eng::Vec2{1.0f, 0.0f});
    for (int i = 0; i < 72; ++i) scene.Step(kFrameSeconds);  // started, standing and walking
    teleport->SetEnabled(true);  // the locomotion manager switched it off for smooth locomotion
    teleport->EnableTeleportation();
    scene.Step(kFrameSeconds);

    auto* player = scene.FindObjectOfType<Orvo::OrvoPlayerController>();
    if (!player || player->GetCharacterController() == nullptr || !player->IsGrounded()) {
        state.SkipWithError("the player does not stand in the room");
        return;
    }
    for (auto _ : state) {
        scene.Step(kFrameSeconds);
        benchmark::ClobberMemory();
    }
    if (!player->RecentlyMoved()) state.SkipWithError("the player stopped walking");
    if (!teleport->IsAiming()) state.SkipWithError("the player stopped aiming");
}
BENCHMARK(PlayerRigStep)->Unit(benchmark::kMicrosecond);

} // namespace
