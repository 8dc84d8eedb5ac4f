// Per-frame cost of the frame loop, and the cost of making and destroying objects.

#include "platform/scene/Scene.h"

#include <benchmark/benchmark.h>

namespace {

class Ticker : public eng::Component {
public:
    float value = 0.0f;
    void Update() override { value += 1.0f; }
    void LateUpdate() override { value *= 0.5f; }
};

void FrameLoop(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    eng::Scene scene;
    for (int i = 0; i < count; ++i) scene.CreateObject("Ticker").AddComponent<Ticker>();
    scene.Step(1.0f / 72.0f);  // starts everything
    for (auto _ : state) scene.Step(1.0f / 72.0f);
    // The inverse of a rate: seconds per component and frame (shown in ns).
    state.counters["ns_per_component"] = benchmark::Counter(
        static_cast<double>(count) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(FrameLoop)->Arg(10000);

void CreateAndDestroyObjects(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    eng::Scene scene;
    std::vector<eng::GameObject*> made;
    made.reserve(static_cast<std::size_t>(count));
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) made.push_back(&scene.CreateObject("Object"));
        for (eng::GameObject* go : made) scene.Destroy(go);
        scene.Step(0.0f);
        made.clear();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(CreateAndDestroyObjects)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
