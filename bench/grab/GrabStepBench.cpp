// One whole frame (Scene::Step) of two hands over a table of 20 grabbable cubes: the left hand hovers
// among the cubes, so its tracker sorts several candidates and its grabber turns the closest one's
// notifications over; the right hand holds a cube in the joint mode and moves in a circle, so every
// fixed step steers the held cube through the joint and the velocity drive. Input poll and the
// physics step (with gravity, the cubes resting on the table) are included.

#include "tests/grab/GrabRig.h"

#include "platform/scene/Transform.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace {

void GrabStep(benchmark::State& state) {
    testing_support::GrabRig rig(true);
    rig.AddWall("Table", {0.0f, 0.75f, 0.5f}, {2.0f, 0.1f, 1.0f});
    for (int i = 0; i < 20; ++i) {
        const float x = -0.9f + 0.09f * static_cast<float>(i % 10);
        const float z = 0.2f + 0.3f * static_cast<float>(i / 10);
        rig.AddCube("Cube " + std::to_string(i), {x, 0.851f, z});
    }
    Orvo::Grabbable& held = rig.AddCube("Held", {0.5f, 1.0f, 0.0f}, [](eng::GameObject& go, Orvo::Grabbable&) {
        go.GetComponent<eng::Rigidbody>()->UseGravity = false;
    });
    rig.left.controller->SetPosition({-0.6f, 0.9f, 0.2f});
    rig.SetGrip(rig.right, 1.0f);
    rig.Step(50);
    if (!held.BeingHeld || rig.left.tracker->NearbyGrabbables.Size() < 2) {
        state.SkipWithError("the scene is not as meant: the right hand holds nothing or the left reaches no cubes");
        return;
    }
    float angle = 0.0f;
    for (auto _ : state) {
        angle += 0.05f;
        rig.right.controller->SetPosition({0.5f + 0.2f * std::cos(angle), 1.2f, 0.2f * std::sin(angle)});
        rig.left.controller->SetPosition({-0.6f + 0.05f * std::sin(angle), 0.9f, 0.2f});
        rig.Step();
        benchmark::ClobberMemory();
    }
    if (!held.BeingHeld) state.SkipWithError("the held cube was dropped");
}
BENCHMARK(GrabStep)->Unit(benchmark::kMicrosecond);

} // namespace
