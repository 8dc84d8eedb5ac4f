// Whole frames (Scene::Step, one fixed step each) of a room of 100 levers and 100 sliders on their
// models, every one reporting its percentage each frame:
// - ControlsStep: the room as it is; a hand holds one lever and swings it, so one lever also turns
//   itself toward the hand each physics step.
// - ControlsStepPhysicsOnly: the same room with the Lever and Slider components switched off, so
//   the difference is the controls' own cost (their per-frame reading, and any body they would keep
//   from sleeping by writing its pose).

#include "controls/Lever.h"
#include "controls/Slider.h"
#include "grab/Grabbable.h"
#include "grab/Grabber.h"
#include "platform/scene/Transform.h"
#include "tests/controls/ControlsRig.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using eng::Vec3;
using testing_support::ControlsRig;

struct ControlsRoom {
    explicit ControlsRoom(bool controlsOn) {
        for (int i = 0; i < 100; ++i) {
            const float x = 0.3f * static_cast<float>(i % 10);
            const float z = 0.4f * static_cast<float>(i / 10);
            eng::GameObject& lever = rig.Place("Lever", {x, 1, z});
            eng::GameObject& slider = rig.Place("Slider", {x, 1, z + 0.2f});
            levers.push_back(ControlsRig::Part(lever, "Pivot/Handle").GetComponent<Orvo::Lever>());
            sliders.push_back(ControlsRig::Part(slider, "Knob").GetComponent<Orvo::Slider>());
        }
        for (Orvo::Lever* lever : levers) lever->SetEnabled(controlsOn);
        for (Orvo::Slider* slider : sliders) slider->SetEnabled(controlsOn);
        eng::Transform& first = levers.front()->GetTransform();
        knob = first.Find("Knob")->GetPosition();
        hand = &rig.Hand("Hand", knob);
        rig.Step();
        ControlsRig::Hold(*hand, *levers.front()->GetComponent<Orvo::Grabbable>());
        rig.Step(300);  // long enough for the controls nobody touches to fall asleep
    }

    void Frame(float angle) {
        hand->GetTransform().SetPosition(knob + Vec3{0, 0, 0.15f * std::sin(angle)});
        rig.Step();
    }

    ControlsRig rig;
    std::vector<Orvo::Lever*> levers;
    std::vector<Orvo::Slider*> sliders;
    Orvo::Grabber* hand = nullptr;
    Vec3 knob;
};

void RunFrames(benchmark::State& state, bool controlsOn) {
    ControlsRoom room(controlsOn);
    if (!room.hand->HoldingItem()) {
        state.SkipWithError("the hand holds no lever");
        return;
    }
    float angle = 0.0f;
    for (auto _ : state) {
        angle += 0.05f;
        room.Frame(angle);
        benchmark::ClobberMemory();
    }
}

void ControlsStep(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(ControlsStep)->Unit(benchmark::kMicrosecond);

void ControlsStepPhysicsOnly(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(ControlsStepPhysicsOnly)->Unit(benchmark::kMicrosecond);

} // namespace
