// The VR UI module's per-frame step over a command board of N buttons (each an image, a button and
// a label that ray casts pass through), the pointer resting on one of them.

#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UiBoard.h"
#include "tests/ui/VRUIRig.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kColumns = 40;

void VRUIModule(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    eng::GameObject* aimed = nullptr;
    testing_support::VRUIRig rig([&](testing_support::VRUIRig& r) {
        for (int i = 0; i < count; ++i) {
            // 4 x 3 cm buttons, 40 to a row, from the board's upper left.
            eng::Vec2 centre{-78.0f + static_cast<float>(i % kColumns) * 4.0f, 45.0f - static_cast<float>(i / kColumns) * 3.5f};
            eng::Button& button = testing_support::MakeButton(r.scene, "Button", r.board->GetTransform(), centre, {3.6f, 3.0f});
            eng::GameObject& label = testing_support::MakeElement(r.scene, "Label", button.GetTransform(), {0, 0}, {3.6f, 3.0f});
            label.AddComponent<eng::Text>().RaycastTarget = false;
            if (i == count / 2) aimed = &button.GetGameObject();
        }
    });
    rig.Aim(*aimed);
    rig.Step(2);
    if (rig.module->GetEventData()->PointerCurrentRaycast.GameObject.Get() != aimed) {
        state.SkipWithError("the pointer does not rest on the aimed button");
        return;
    }
    for (auto _ : state) {
        rig.module->Process();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(VRUIModule)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
