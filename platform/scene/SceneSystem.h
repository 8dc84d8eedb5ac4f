#pragma once
// A facility that takes part in the frame loop (physics, devices, web requests, rendering). Systems
// are owned by the scene and called in the order they were added.

namespace eng {

class Scene;

class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // After every component's FixedUpdate, once per fixed step (the physics step and its callbacks).
    virtual void FixedStep(Scene&, float /*fixedDeltaTime*/) {}
    // Before the per-frame updates: devices, desktop input, finished web requests.
    virtual void Poll(Scene&) {}
    // After LateUpdate.
    virtual void Render(Scene&) {}
};

} // namespace eng
