// The cost of one input-bridge poll with a headset and both controllers connected and every
// feature changing, plus the OnInputsUpdated raise with one handler.

#include "input/InputBridge.h"
#include "platform/scene/Scene.h"
#include "platform/xr/XRSystem.h"
#include "platform/xr/simulated/SimulatedXRBackend.h"

#include <benchmark/benchmark.h>

namespace {

void BridgePoll(benchmark::State& state) {
    eng::Scene scene;
    auto backend = std::make_unique<eng::SimulatedXRBackend>();
    using C = eng::InputDeviceCharacteristics;
    eng::SimulatedDevice& hmd = backend->AddHeadset("Oculus Quest", "Oculus");
    eng::SimulatedDevice& left = backend->AddController(C::Left, "Oculus Touch Controller", "Oculus");
    eng::SimulatedDevice& right = backend->AddController(C::Right, "Oculus Touch Controller", "Oculus");
    for (eng::SimulatedDevice* d : {&hmd, &left, &right}) d->Connect();
    backend->SetRuntimeName("Oculus");
    scene.AddSystem<eng::XRSystem>(std::move(backend));
    auto& bridge = scene.CreateObject("Input").AddComponent<Orvo::InputBridge>();
    scene.Step(0.02f);  // deliver the connection notifications
    auto token = Orvo::InputBridge::OnInputsUpdated.Add([&bridge] { benchmark::DoNotOptimize(bridge.RightTrigger); });

    int frame = 0;
    for (auto _ : state) {
        // Alternate between two readings so every edge fires every other poll.
        const bool on = (++frame & 1) != 0;
        const float pull = on ? 0.75f : 0.05f;
        for (eng::SimulatedDevice* d : {&left, &right}) {
            d->SetFeature(eng::XRFeature::Trigger, pull);
            d->SetFeature(eng::XRFeature::Grip, pull);
            d->SetFeature(eng::XRFeature::PrimaryButton, on);
            d->SetFeature(eng::XRFeature::Primary2DAxis, eng::Vec2(pull, -pull));
        }
        bridge.Update();
        benchmark::DoNotOptimize(bridge.AButtonDown);
    }
    Orvo::InputBridge::OnInputsUpdated.Remove(token);
}
BENCHMARK(BridgePoll);

} // namespace
