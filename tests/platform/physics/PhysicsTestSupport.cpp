/*
 * Builds the scenes and stores the notifications that the physics tests work with. A test makes a
 * PhysicsScene, adds an object with Box or Sphere, passes it to Body if it should move, then
 * advances time with Run. Run and Frame both read the step from the scene's clock, so the
 * constructor's value sets the pace.
 */
#include "PhysicsTestSupport.h"

#include <algorithm>
#include <cmath>

namespace physics_test {

PhysicsScene::PhysicsScene() : PhysicsScene(0.02f) {}

// The scene member is declared before world, so it already exists when AddSystem is called on it
// here.
PhysicsScene::PhysicsScene(float fixedStep) : scene("Physics"), world(scene.AddSystem<eng::PhysicsWorld>()) {
    scene.GetClock().FixedDeltaTime = fixedStep;
}

void PhysicsScene::Run(float seconds) {
    // Rounded, since a float quotient just under a whole number would lose a frame if truncated:
    // 2.5 s at 0.02 gives 125 frames.
    int frames = static_cast<int>(std::lround(seconds / scene.GetClock().FixedDeltaTime));
    for (int i = 0; i < frames; ++i) Frame();
}

eng::GameObject& PhysicsScene::Box(const std::string& name, eng::Vec3 position, eng::Vec3 size) {
    eng::GameObject& go = scene.CreateObject(name);
    go.GetTransform().SetPosition(position);
    go.AddComponent<eng::BoxCollider>().Size = size;
    return go;
}

eng::GameObject& PhysicsScene::Sphere(const std::string& name, eng::Vec3 position, float radius) {
    eng::GameObject& go = scene.CreateObject(name);
    go.GetTransform().SetPosition(position);
    go.AddComponent<eng::SphereCollider>().Radius = radius;
    return go;
}

eng::Rigidbody& PhysicsScene::Body(eng::GameObject& go, float mass, bool kinematic) {
    auto& rb = go.AddComponent<eng::Rigidbody>();
    rb.Mass = mass;
    rb.IsKinematic = kinematic;
    return rb;
}

int Recorder::Count(const std::string& line) const {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

void Recorder::Record(const std::string& kind, const eng::Collision& c) {
    lines.push_back(kind + ":" + c.GetCollider().GetGameObject().GetName());
    thisColliders.push_back(c.GetThisCollider().GetGameObject().GetName());
    lastContactCount = c.GetContactCount();
}

void Recorder::Add(const std::string& kind, eng::Collider& other) {
    lines.push_back(kind + ":" + other.GetGameObject().GetName());
}

} // namespace physics_test
