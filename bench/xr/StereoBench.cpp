// One frame of the command room for a headset against the same frame on a flat screen, both at the
// headset's eye size (1832 x 1920) on Mesa's software rasteriser:
//   MonoFrame    the room drawn once, offscreen.
//   StereoFrame  the room drawn once per eye into the simulated OpenXR runtime's swapchain images and
//                submitted as a projection layer, with the left eye mirrored to a 1280 x 720 output.
// CPU time is the whole process's (the rasteriser draws on threads of its own). The runtime's refresh
// rate is set far above what software rendering reaches, so no frame waits for its display slot.

#include "app/HeadsetDisplay.h"
#include "modules/Modules.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/gl/GlBackends.h"
#include "platform/render/ui/UiRenderFeature.h"
#include "platform/scene/Scene.h"
#include "platform/xr/XRSystem.h"
#include "platform/xr/openxr/OpenXRBackend.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kEyeWidth = 1832;
constexpr int kEyeHeight = 1920;
constexpr float kFrameSeconds = 1.0f / 72.0f;
constexpr int kWarmUpFrames = 30;  // past the screen fade, with the headset's session focused

void LoadRoom(eng::Scene& scene, eng::RenderSystem& render) {
    eng::TypeRegistry& registry = eng::TypeRegistry::Global();
    RegisterModules(registry);
    auto& resources = scene.AddSystem(std::make_shared<eng::ResourceStore>(eng::ResourceStore::DefaultAssetsRoot()));
    render.AddFeature(std::make_unique<eng::UiRenderFeature>());
    eng::SceneLoader(registry, &resources).LoadFile(scene, resources.GetRoot() / "scenes" / "command-room.json");
}

void MonoFrame(benchmark::State& state) {
    std::string error;
    auto backend = eng::CreateOffscreenBackend(kEyeWidth, kEyeHeight, error);
    if (!backend) {
        state.SkipWithError(("offscreen rendering is unavailable: " + error).c_str());
        return;
    }
    eng::Scene scene("command-room");
    auto& render = scene.AddSystem<eng::RenderSystem>(std::move(backend));
    LoadRoom(scene, render);
    for (int i = 0; i < kWarmUpFrames; ++i) scene.Step(kFrameSeconds);

    for (auto _ : state) scene.Step(kFrameSeconds);
    state.counters["draw_calls"] = render.GetLastDrawCalls();
}
BENCHMARK(MonoFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void StereoFrame(benchmark::State& state) {
    setenv("XR_RUNTIME_JSON", VR_XRSIM_MANIFEST, 1);
    setenv("XR_SIM_REFRESH_RATE", "10000", 1);
    unsetenv("XR_SIM_VIEW_SIZE");  // the headset's own eye size
    std::string error;
    auto output = eng::CreateOffscreenBackend(1280, 720, error);
    if (!output) {
        state.SkipWithError(("offscreen rendering is unavailable: " + error).c_str());
        return;
    }
    auto xr = eng::OpenXRBackend::Create(error, HeadsetDisplay::BindingFor(*output));
    if (!xr || !xr->HasDisplay()) {
        state.SkipWithError(("the simulated headset is unavailable: " + error).c_str());
        return;
    }
    HeadsetDisplay headset(*xr);
    // The XR system goes first when the scene ends: the swapchains are textures of the renderer's
    // context.
    eng::Scene scene("command-room");
    scene.AddSystem<eng::XRSystem>(std::move(xr));
    auto& render = scene.AddSystem<eng::RenderSystem>(std::move(output));
    render.SetStereoDisplay(&headset);
    LoadRoom(scene, render);
    for (int i = 0; i < kWarmUpFrames; ++i) scene.Step(kFrameSeconds);
    if (render.GetLastStats().Passes < 3) {
        state.SkipWithError("the headset's session never showed the eyes");
        return;
    }

    for (auto _ : state) scene.Step(kFrameSeconds);
    state.counters["draw_calls"] = render.GetLastDrawCalls();
}
BENCHMARK(StereoFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace
