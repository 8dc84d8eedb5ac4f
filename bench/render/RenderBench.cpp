// Drawing the command room offscreen at the headset's eye size (1832 x 1920) with a board of 100,
// 1,000 and 20,000 commands, with the sun's shadow map on and off: time per frame (wall clock, and
// the CPU time of the thread that builds and submits the frame), draw calls and the buttons made (the
// board makes only its page's buttons and the UI goes out as one batch, so neither grows with the
// list; the shadow map adds one draw per caster). On Mesa's software rasteriser the time is a floor;
// the growth is the point.

#include "bench/client/CommandListReply.h"
#include "client/PopulateGrid.h"
#include "modules/Modules.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/gl/GlBackends.h"
#include "platform/render/ui/UiRenderFeature.h"
#include "platform/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kWidth = 1832;
constexpr int kHeight = 1920;
constexpr float kFrameSeconds = 1.0f / 72.0f;

void RenderRoom(benchmark::State& state) {
    const auto commands = static_cast<int>(state.range(0));
    const bool shadows = state.range(1) != 0;
    eng::TypeRegistry& registry = eng::TypeRegistry::Global();
    RegisterModules(registry);

    std::string error;
    auto backend = eng::CreateOffscreenBackend(kWidth, kHeight, error);
    if (!backend) {
        state.SkipWithError(("offscreen rendering is unavailable: " + error).c_str());
        return;
    }
    eng::Scene scene("command-room");
    auto& resources = scene.AddSystem(std::make_shared<eng::ResourceStore>(eng::ResourceStore::DefaultAssetsRoot()));
    auto& render = scene.AddSystem<eng::RenderSystem>(std::move(backend));
    render.AddFeature(std::make_unique<eng::UiRenderFeature>());
    render.SetShadows(shadows);
    eng::SceneLoader(registry, &resources).LoadFile(scene, resources.GetRoot() / "scenes" / "command-room.json");
    auto* board = scene.FindObjectOfType<PopulateGrid>();
    if (!board) {
        state.SkipWithError("the command room has no board");
        return;
    }
    board->AddCommands(CommandList::Read(CommandListReply(commands), CommandOrder()), "");
    for (int i = 0; i < 30; ++i) scene.Step(kFrameSeconds);  // past the buttons' fade-in

    for (auto _ : state) scene.Step(kFrameSeconds);
    state.counters["draw_calls"] = render.GetLastDrawCalls();
    state.counters["triangles"] = static_cast<double>(render.GetLastStats().Triangles);
    state.counters["buttons"] = board->GetTransform().GetChildCount();
}
BENCHMARK(RenderRoom)
    ->ArgNames({"commands", "shadows"})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({20000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
