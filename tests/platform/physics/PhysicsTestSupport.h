#pragma once
// Small scenes for the physics tests: objects with colliders and bodies in one call, exact stepping,
// and a component that records the notifications its object receives.

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Scene.h"

#include <string>
#include <vector>

namespace physics_test {

// A scene with a physics world, stepped in exact frames of one fixed step each.
struct PhysicsScene {
    PhysicsScene();
    explicit PhysicsScene(float fixedStep);

    // Runs whole frames for `seconds` of game time.
    void Run(float seconds);
    void Frame() { scene.Step(scene.GetClock().FixedDeltaTime); }

    eng::GameObject& Box(const std::string& name, eng::Vec3 position, eng::Vec3 size = eng::Vec3::One());
    eng::GameObject& Sphere(const std::string& name, eng::Vec3 position, float radius = 0.5f);
    // Adds a rigid body to an object made above.
    eng::Rigidbody& Body(eng::GameObject& go, float mass = 1.0f, bool kinematic = false);

    eng::Scene scene;
    eng::PhysicsWorld& world;
};

// Records the notifications delivered to its object as "Kind:OtherObjectName" lines.
class Recorder : public eng::Component {
public:
    void OnCollisionEnter(const eng::Collision& c) override {
        Record("CollisionEnter", c);
        enterSpeed = c.GetRelativeVelocity().Magnitude();
    }
    void OnCollisionStay(const eng::Collision& c) override { Record("CollisionStay", c); }
    void OnCollisionExit(const eng::Collision& c) override { Record("CollisionExit", c); }
    void OnTriggerEnter(eng::Collider& other) override { Add("TriggerEnter", other); }
    void OnTriggerStay(eng::Collider& other) override { Add("TriggerStay", other); }
    void OnTriggerExit(eng::Collider& other) override { Add("TriggerExit", other); }

    // Lines of one kind ("TriggerEnter:Probe"), in order.
    int Count(const std::string& line) const;
    void Clear() { lines.clear(); }

    std::vector<std::string> lines;
    std::vector<std::string> thisColliders;  // the receiving collider's object, for collisions
    float enterSpeed = 0.0f;     // relative speed of the last collision enter
    int lastContactCount = 0;    // contact points of the last collision notification

private:
    void Record(const std::string& kind, const eng::Collision& c);
    void Add(const std::string& kind, eng::Collider& other);
};

} // namespace physics_test
