// Drawing a wall of shelves offscreen (458 x 480, an eye image of the tests' size) as separate parts
// and merged by StaticBatch: time per frame and draw calls per frame, for 100 and 1,000 parts. On
// Mesa's software rasteriser the time is a floor; the draw calls are the point. Also the one-off cost
// of the merge at start.

#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/gl/GlBackends.h"
#include "platform/scene/Scene.h"
#include "scene/StaticBatch.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr float kFrameSeconds = 1.0f / 72.0f;

// A wall 4 m wide and 2 m high of `parts` small boards under one root, seen from 3 m away; the root
// carries a StaticBatch when `merged`.
eng::GameObject& AddShelves(eng::Scene& scene, int parts, bool merged) {
    eng::GameObject& camera = scene.CreateObject("Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<eng::Camera>();
    eng::GameObject& root = scene.CreateObject("Shelves");
    root.SetActive(false);
    root.GetTransform().SetPosition({0, 0, 3});
    auto material = std::make_shared<eng::Material>();
    const int columns = 40;
    for (int i = 0; i < parts; ++i) {
        eng::Transform& board = scene.CreateObject("Board" + std::to_string(i), &root.GetTransform()).GetTransform();
        board.SetLocalPosition({-2.0f + 0.1f * static_cast<float>(i % columns), -1.0f + 0.08f * static_cast<float>(i / columns), 0});
        board.SetLocalScale({0.09f, 0.02f, 0.2f});
        board.GetGameObject().AddComponent<eng::MeshRenderer>().SetSharedMaterial(material);
    }
    if (merged) root.AddComponent<Orvo::StaticBatch>().CombineMaterial = material;
    root.SetActive(true);
    return root;
}

void DrawShelves(benchmark::State& state) {
    const auto parts = static_cast<int>(state.range(0));
    const bool merged = state.range(1) != 0;
    std::string error;
    auto backend = eng::CreateOffscreenBackend(458, 480, error);
    if (!backend) {
        state.SkipWithError(("offscreen rendering is unavailable: " + error).c_str());
        return;
    }
    eng::Scene scene("shelves");
    auto& render = scene.AddSystem<eng::RenderSystem>(std::move(backend));
    AddShelves(scene, parts, merged);
    for (int i = 0; i < 3; ++i) scene.Step(kFrameSeconds);

    for (auto _ : state) scene.Step(kFrameSeconds);
    state.counters["draw_calls"] = render.GetLastDrawCalls();
    state.counters["triangles"] = static_cast<double>(render.GetLastStats().Triangles);
}
BENCHMARK(DrawShelves)->ArgsProduct({{100, 1000}, {0, 1}})->ArgNames({"parts", "merged"})->Unit(benchmark::kMillisecond)->UseRealTime();

// The merge itself, once per scene: the frame in which the StaticBatch starts.
void MergeShelves(benchmark::State& state) {
    const auto parts = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<eng::Scene>("shelves");
        AddShelves(*scene, parts, true);
        state.ResumeTiming();
        scene->Step(kFrameSeconds);
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(MergeShelves)->Arg(100)->Arg(1000)->ArgName("parts")->Unit(benchmark::kMillisecond);

} // namespace
