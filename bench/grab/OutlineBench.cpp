// The outline offscreen at the headset's eye size (1832 x 1920): a frame of 50 lit cubes without
// the effect (FrameWithoutOutlines), and with it and none, 1 or all 50 outlined (OutlinePass/N), so
// the differences are what outlining costs: with nothing outlined, nothing; with outlines, the mask
// pass and the full-screen line pass of the render system's outline feature. On Mesa's software
// rasteriser the times are a floor; the full-screen pass dominates and hardly grows with the count.

#include "grab/Outline.h"
#include "grab/OutlineEffect.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/gl/GlBackends.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kWidth = 1832;
constexpr int kHeight = 1920;
constexpr int kCubes = 50;
constexpr float kFrameSeconds = 1.0f / 72.0f;

// Steps frames of the cube scene; `outlined` < 0: without the effect.
void RunCubeScene(benchmark::State& state, int outlined) {
    std::string error;
    auto backend = eng::CreateOffscreenBackend(kWidth, kHeight, error);
    if (!backend) {
        state.SkipWithError(("offscreen rendering is unavailable: " + error).c_str());
        return;
    }
    eng::Scene scene("outline-bench");
    auto& render = scene.AddSystem<eng::RenderSystem>(std::move(backend));
    eng::GameObject& head = scene.CreateObject("Head");
    head.SetTag("MainCamera");
    head.AddComponent<eng::Camera>();
    if (outlined >= 0) {
        auto& effect = head.AddComponent<Orvo::OutlineEffect>();
        effect.scaleWithScreenSize = false;
        effect.lineThickness = 2.0f;
    }
    scene.CreateObject("Sun").AddComponent<eng::Light>();
    auto material = std::make_shared<eng::Material>();
    for (int i = 0; i < kCubes; ++i) {
        eng::GameObject& cube = scene.CreateObject("Cube " + std::to_string(i));
        cube.GetTransform().SetPosition({static_cast<float>(i % 10) * 0.5f - 2.25f, static_cast<float>(i / 10) * 0.5f - 1.0f, 5.0f});
        cube.GetTransform().SetLocalScale(eng::Vec3::One() * 0.3f);
        cube.AddComponent<eng::MeshRenderer>().SetSharedMaterial(material);
        cube.AddComponent<Orvo::Outline>().SetEnabled(i < outlined);
    }
    for (int i = 0; i < 3; ++i) scene.Step(kFrameSeconds);

    for (auto _ : state) scene.Step(kFrameSeconds);
    state.counters["draw_calls"] = render.GetLastDrawCalls();
    const Orvo::OutlineEffect* effect = Orvo::OutlineEffect::Instance();
    state.counters["outlined"] = effect ? static_cast<double>(effect->GetOutlines().Count()) : 0.0;
}

void FrameWithoutOutlines(benchmark::State& state) { RunCubeScene(state, -1); }
BENCHMARK(FrameWithoutOutlines)->Unit(benchmark::kMillisecond)->UseRealTime();

void OutlinePass(benchmark::State& state) { RunCubeScene(state, static_cast<int>(state.range(0))); }
BENCHMARK(OutlinePass)->Arg(0)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
