// Whole frames (Scene::Step) of two hands among grabbable cubes resting on a table, with the input
// poll and the physics step (with gravity):
// - GrabStep: 20 cubes; the left hand hovers among them, so its tracker sorts several candidates and
//   its grabber turns the closest one's notifications over; the right hand holds a cube in the joint
//   mode and moves in a circle, so every fixed step steers it through the joint and the velocity drive.
// - HeldObjects/N: N resting cubes; both hands hold a cube in the velocity mode and move in circles.

#include "tests/grab/GrabRig.h"

#include "platform/scene/Transform.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace {

using testing_support::GrabRig;

// `count` cubes in rows of ten, 2 cm apart, on a table in front of the player, from x = -0.9; the
// table reaches 0.1 m past the last row.
void AddTableOfCubes(GrabRig& rig, int count) {
    const float depth = 0.3f + 0.15f * static_cast<float>((count + 9) / 10);
    rig.AddWall("Table", {0.0f, 0.75f, 0.5f * depth}, {2.0f, 0.1f, depth});
    for (int i = 0; i < count; ++i) {
        const float x = -0.9f + 0.12f * static_cast<float>(i % 10);
        const float z = 0.2f + 0.15f * static_cast<float>(i / 10);
        rig.AddCube("Cube " + std::to_string(i), {x, 0.851f, z});
    }
}

// A weightless cube in the hand's reach, held from the next frames on.
Orvo::Grabbable& HeldCube(GrabRig& rig, testing_support::GrabHand& hand, Orvo::GrabPhysics mode) {
    Orvo::Grabbable& cube = rig.AddCube(hand.controller->GetGameObject().GetName() + " Held",
                                        hand.controller->GetPosition(), [mode](eng::GameObject& go, Orvo::Grabbable& g) {
                                            go.GetComponent<eng::Rigidbody>()->UseGravity = false;
                                            g.GrabPhysics = mode;
                                        });
    rig.SetGrip(hand, 1.0f);
    return cube;
}

eng::Vec3 OnCircle(eng::Vec3 centre, float radius, float angle) {
    return centre + eng::Vec3{radius * std::cos(angle), 0.0f, radius * std::sin(angle)};
}

void GrabStep(benchmark::State& state) {
    GrabRig rig(true);
    AddTableOfCubes(rig, 20);
    rig.right.controller->SetPosition({0.5f, 1.2f, 0.0f});
    Orvo::Grabbable& held = HeldCube(rig, rig.right, Orvo::GrabPhysics::PhysicsJoint);
    rig.left.controller->SetPosition({-0.6f, 0.9f, 0.2f});
    rig.Step(50);
    if (!held.BeingHeld() || rig.left.tracker->NearbyGrabbables.Size() < 2) {
        state.SkipWithError("the scene is not as meant: the right hand holds nothing or the left reaches no cubes");
        return;
    }
    float angle = 0.0f;
    for (auto _ : state) {
        angle += 0.05f;
        rig.right.controller->SetPosition(OnCircle({0.5f, 1.2f, 0.0f}, 0.2f, angle));
        rig.left.controller->SetPosition({-0.6f + 0.05f * std::sin(angle), 0.9f, 0.2f});
        rig.Step();
        benchmark::ClobberMemory();
    }
    if (!held.BeingHeld()) state.SkipWithError("the held cube was dropped");
}
BENCHMARK(GrabStep)->Unit(benchmark::kMicrosecond);

void HeldObjects(benchmark::State& state) {
    GrabRig rig(true);
    AddTableOfCubes(rig, static_cast<int>(state.range(0)));
    rig.left.controller->SetPosition({-0.5f, 1.4f, 0.0f});
    rig.right.controller->SetPosition({0.5f, 1.4f, 0.0f});
    Orvo::Grabbable& leftHeld = HeldCube(rig, rig.left, Orvo::GrabPhysics::Velocity);
    Orvo::Grabbable& rightHeld = HeldCube(rig, rig.right, Orvo::GrabPhysics::Velocity);
    rig.Step(100);  // held, and the table's cubes come to rest
    if (!leftHeld.BeingHeld() || !rightHeld.BeingHeld()) {
        state.SkipWithError("a hand holds nothing");
        return;
    }
    float angle = 0.0f;
    for (auto _ : state) {
        angle += 0.05f;
        rig.left.controller->SetPosition(OnCircle({-0.5f, 1.4f, 0.0f}, 0.2f, angle));
        rig.right.controller->SetPosition(OnCircle({0.5f, 1.4f, 0.0f}, 0.2f, -angle));
        rig.Step();
        benchmark::ClobberMemory();
    }
    if (!leftHeld.BeingHeld() || !rightHeld.BeingHeld()) state.SkipWithError("a held cube was dropped");
}
BENCHMARK(HeldObjects)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);

} // namespace
