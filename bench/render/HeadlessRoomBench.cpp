// Whole frames of the real room files as `vantrel-vr --headless` runs them: the recording backend
// draws every frame (with the skinned-mesh and UI features and the status overlay showing the room's
// status line), simulated XR with no devices, scripted desktop input, silent audio. Nobody moves;
// what each frame costs is the room standing still. The command room's service is unreachable
// (a refused port on loopback), so it shows the chalkboard and says so on its status line.

#include "app/AppTypes.h"
#include "app/ScreenTextPanel.h"
#include "client/RoomStatus.h"
#include "modules/Modules.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/null/NullAudioBackend.h"
#include "platform/desktop/Application.h"
#include "platform/desktop/DesktopInput.h"
#include "platform/desktop/ScriptedDesktopInput.h"
#include "platform/http/WebRequests.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/render/skinned/SkinnedMeshFeature.h"
#include "platform/render/ui/UiRenderFeature.h"
#include "platform/scene/Scene.h"
#include "platform/xr/XRSystem.h"
#include "platform/xr/simulated/SimulatedXRBackend.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kFrameSeconds = 1.0f / 72.0f;
constexpr const char* kUnreachable = "https://127.0.0.1:1";

void HeadlessRoomStep(benchmark::State& state, const std::string& room) {
    eng::TypeRegistry& registry = eng::TypeRegistry::Global();
    RegisterModules(registry);
    RegisterAppTypes(registry);
    eng::Scene scene(room);
    scene.AddSystem<eng::Application>(false);
    auto& render = scene.AddSystem<eng::RenderSystem>(eng::CreateNullBackend(1832, 1920));
    render.AddFeature(std::make_unique<eng::SkinnedMeshFeature>());
    render.AddFeature(std::make_unique<eng::UiRenderFeature>());
    auto overlay = std::make_unique<ScreenTextPanel>(ScreenTextPanel::Corner::UpperLeft);
    ScreenTextPanel& status = *overlay;
    render.AddFeature(std::move(overlay));
    render.AddFeature(std::make_unique<ScreenTextPanel>(ScreenTextPanel::Corner::LowerLeft));
    scene.AddSystem<eng::XRSystem>(std::make_unique<eng::SimulatedXRBackend>());
    scene.AddSystem<eng::DesktopInput>(std::make_unique<eng::ScriptedDesktopInput>());
    scene.AddSystem<eng::AudioSystem>(std::make_unique<eng::NullAudioBackend>());
    scene.AddSystem<eng::WebRequests>();
    auto& resources = scene.AddSystem(std::make_shared<eng::ResourceStore>(eng::ResourceStore::DefaultAssetsRoot()));
    std::vector<eng::SceneOverride> overrides;
    if (room == "command-room") {
        overrides.push_back(eng::SceneOverride::Parse(std::string("PairingCanvas/PairingLabel/PairCode.vantrelUrl=") + kUnreachable));
        overrides.push_back(eng::SceneOverride::Parse(std::string("BoardCanvas/Board/PopulateGrid.vantrelUrl=") + kUnreachable));
    }
    eng::SceneLoader(registry, &resources).LoadFile(scene, resources.GetRoot() / "scenes" / (room + ".json"), overrides);

    // The app shows the room's status line in the overlay after each frame.
    const RoomStatus* roomStatus = RoomStatus::Find(scene);
    auto frame = [&] {
        scene.Step(kFrameSeconds);
        status.SetText(roomStatus ? roomStatus->GetMessage() : std::string());
    };
    for (int i = 0; i < 300; ++i) frame();  // past the fade-in, the first requests' failure and the bodies' settling
    for (auto _ : state) {
        frame();
        benchmark::ClobberMemory();
    }
    state.counters["draw_calls"] = render.GetLastDrawCalls();
    state.SetLabel(status.GetText());
}
BENCHMARK_CAPTURE(HeadlessRoomStep, controls_room, std::string("controls-room"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(HeadlessRoomStep, command_room, std::string("command-room"))->Unit(benchmark::kMicrosecond);

} // namespace
