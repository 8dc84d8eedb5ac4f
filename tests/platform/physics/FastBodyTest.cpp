// Fast bodies against thin static colliders: thrown at the speeds a hand reaches and fired at a
// projectile's, straight at a wall and at angles, a body never ends up past the wall's middle, so
// the contact that follows never pushes it out on the far side. Dropped onto a thin table top, a cube
// comes to rest on it; sliding fast along the floor, a box keeps its speed.

#include "PhysicsTestSupport.h"

#include "platform/core/Mathf.h"
#include "platform/physics/CapsuleCollider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using eng::Quat;
using eng::Vec3;
using physics_test::PhysicsScene;

constexpr float kStep = 0.02f;

// A free body made on an object at the origin.
struct BodyKind {
    const char* name;
    std::function<void(PhysicsScene&, eng::GameObject&)> make;
};

eng::Rigidbody& Cube(PhysicsScene& s, eng::GameObject& go, float edge) {
    go.AddComponent<eng::BoxCollider>().Size = Vec3::One() * edge;
    return s.Body(go);
}

void Ball(PhysicsScene& s, eng::GameObject& go, float radius) {
    go.AddComponent<eng::SphereCollider>().Radius = radius;
    s.Body(go);
}

// A capsule lying along its object's z axis.
void Capsule(PhysicsScene& s, eng::GameObject& go, float radius, float height) {
    auto& capsule = go.AddComponent<eng::CapsuleCollider>();
    capsule.Radius = radius;
    capsule.Height = height;
    capsule.Direction = 2;
    s.Body(go);
}

// The bodies a hand throws: a grabbable cube, a ball, a rod-like capsule, and a cube whose collider
// sits off its body's origin (a compound shape in the physics).
const std::vector<BodyKind>& ThrownBodies() {
    static const std::vector<BodyKind> kinds = {
        {"cube 0.1", [](PhysicsScene& s, eng::GameObject& go) { Cube(s, go, 0.1f); }},
        {"ball r 0.05", [](PhysicsScene& s, eng::GameObject& go) { Ball(s, go, 0.05f); }},
        {"capsule r 0.03 x 0.2", [](PhysicsScene& s, eng::GameObject& go) { Capsule(s, go, 0.03f, 0.2f); }},
        {"cube 0.1 off its origin",
         [](PhysicsScene& s, eng::GameObject& go) {
             go.AddComponent<eng::BoxCollider>().Size = Vec3::One() * 0.1f;
             s.Body(go);
             go.GetComponent<eng::BoxCollider>()->Center = {0.0f, 0.05f, 0.0f};
         }},
    };
    return kinds;
}

// Projectiles and casings: a 9 mm bullet flying nose first, a shot pellet and a casing.
const std::vector<BodyKind>& Projectiles() {
    static const std::vector<BodyKind> kinds = {
        {"bullet r 0.0045 x 0.015", [](PhysicsScene& s, eng::GameObject& go) { Capsule(s, go, 0.0045f, 0.015f); }},
        {"pellet r 0.002", [](PhysicsScene& s, eng::GameObject& go) { Ball(s, go, 0.002f); }},
        {"casing 0.01 x 0.01 x 0.02",
         [](PhysicsScene& s, eng::GameObject& go) {
             go.AddComponent<eng::BoxCollider>().Size = {0.01f, 0.01f, 0.02f};
             s.Body(go);
         }},
    };
    return kinds;
}

struct Shot {
    float speed;      // m/s
    float thickness;  // of the wall, m
    float angle;      // between the flight and the wall's normal, degrees
    float phase;      // how far into a step the body reaches the wall (0..1)
};

// The largest depth the body's centre reached past the wall's near face, as a share of the wall's
// thickness (0.5 is its middle), over the flight and half a second after it, while the body is in
// front of the wall (a grazing shot slides off its edge). The wall, 10 m × 10 m, stands across x at
// x = 0; the body starts on the -x side, aimed at the origin along its own z axis, so that it meets
// the wall 2 + phase steps after the start. No gravity, so the flight is straight.
float DeepestReach(const BodyKind& kind, const Shot& shot) {
    constexpr float kWallHalf = 5.0f;
    PhysicsScene s(kStep);
    s.world.SetGravity(Vec3::Zero());
    s.Box("Wall", Vec3::Zero(), {shot.thickness, 2.0f * kWallHalf, 2.0f * kWallHalf});
    const float radians = shot.angle * eng::Mathf::Deg2Rad;
    const Vec3 direction{std::cos(radians), 0.0f, std::sin(radians)};
    const float approach = (2.0f + shot.phase) * shot.speed * kStep + 0.1f;
    eng::GameObject& go = s.scene.CreateObject(kind.name);
    go.GetTransform().SetPositionAndRotation(-direction * approach, Quat::LookRotation(direction, Vec3::Up()));
    kind.make(s, go);
    eng::Rigidbody& body = *go.GetComponent<eng::Rigidbody>();
    body.SetVelocity(direction * shot.speed);
    const float nearFace = -0.5f * shot.thickness;
    float deepest = -1.0f;
    for (int frame = 0; frame < 3 + 25; ++frame) {
        s.Frame();
        const Vec3 centre = body.GetWorldCenterOfMass();
        if (std::fabs(centre.z) > kWallHalf - 0.1f) continue;
        deepest = std::max(deepest, (centre.x - nearFace) / shot.thickness);
    }
    return deepest;
}

void ExpectNeverPastTheMiddle(const std::vector<BodyKind>& kinds, const std::vector<float>& speeds) {
    const float thicknesses[] = {0.05f, 0.1f};
    const float angles[] = {0.0f, 30.0f, 60.0f};
    const float phases[] = {0.1f, 0.35f, 0.6f, 0.85f};
    for (const BodyKind& kind : kinds) {
        for (float speed : speeds) {
            for (float thickness : thicknesses) {
                for (float angle : angles) {
                    for (float phase : phases) {
                        const Shot shot{speed, thickness, angle, phase};
                        SCOPED_TRACE(std::string(kind.name) + " at " + std::to_string(speed) + " m/s, " + std::to_string(angle) +
                                     " degrees, into " + std::to_string(thickness) + " m, phase " + std::to_string(phase));
                        EXPECT_LT(DeepestReach(kind, shot), 0.5f);
                    }
                }
            }
        }
    }
}

TEST(FastBodies, ThrownAtAHandsSpeedsNeverPassAThinWall) {
    ExpectNeverPastTheMiddle(ThrownBodies(), {2.0f, 4.0f, 8.0f, 12.0f, 20.0f});
}

TEST(FastBodies, ProjectilesAtLaunchSpeedsNeverPassAThinWall) {
    ExpectNeverPastTheMiddle(Projectiles(), {3.0f, 100.0f, 250.0f, 400.0f});
}

TEST(FastBodies, ACubeDroppedOntoAThinTableComesToRestOnIt) {
    for (float height : {1.0f, 3.0f, 10.0f}) {
        SCOPED_TRACE("dropped from " + std::to_string(height) + " m");
        PhysicsScene s(kStep);
        s.Box("Table", {0.0f, 0.75f, 0.0f}, {1.0f, 0.05f, 1.0f});  // top at 0.775
        eng::GameObject& go = s.scene.CreateObject("Cube");
        go.GetTransform().SetPosition({0.0f, 0.775f + 0.05f + height, 0.0f});
        eng::Rigidbody& body = Cube(s, go, 0.1f);
        s.Run(3.0f);
        EXPECT_NEAR(go.GetTransform().GetPosition().y, 0.825f, 0.01f);
        EXPECT_LT(body.GetVelocity().Magnitude(), 0.05f);
    }
}

TEST(FastBodies, ABoxSlidingFastAlongTheFloorKeepsItsSpeed) {
    PhysicsScene s(kStep);
    auto& floor = s.Box("Floor", {0.0f, -0.5f, 0.0f}, {200.0f, 1.0f, 200.0f});
    floor.GetComponent<eng::BoxCollider>()->Material.Friction = 0.0f;
    eng::GameObject& go = s.scene.CreateObject("Box");
    go.GetTransform().SetPosition({0.0f, 0.05f, 0.0f});  // resting on the floor
    eng::Rigidbody& body = Cube(s, go, 0.1f);
    body.SetVelocity({20.0f, 0.0f, 0.0f});
    s.Run(1.0f);
    EXPECT_NEAR(body.GetVelocity().x, 20.0f, 0.1f);
    EXPECT_NEAR(go.GetTransform().GetPosition().x, 20.0f, 0.1f);
    EXPECT_NEAR(go.GetTransform().GetPosition().y, 0.05f, 0.01f);
}

TEST(FastBodies, AFastBodyGoneRightAfterItsSweptStepLeavesNothingBehind) {
    // The step that sweeps a fast body towards a wall leaves contacts made for that sweep; the body
    // destroyed before the next step must take them with it (the sanitizer build checks the reads).
    for (int stepsBeforeTheWall : {1, 2, 3}) {
        SCOPED_TRACE(stepsBeforeTheWall);
        PhysicsScene s(kStep);
        s.world.SetGravity(Vec3::Zero());
        s.Box("Wall", {0.0f, 0.0f, 8.0f * kStep * static_cast<float>(stepsBeforeTheWall)}, {3.0f, 3.0f, 0.05f});
        eng::GameObject& go = s.scene.CreateObject("Round");
        Ball(s, go, 0.005f);
        go.GetComponent<eng::Rigidbody>()->SetVelocity({0.0f, 0.0f, 400.0f});
        for (int i = 0; i < stepsBeforeTheWall; ++i) s.Frame();
        s.scene.DestroyImmediate(&go);
        s.Run(0.1f);
    }
}

TEST(FastBodies, PassThroughAWallTheyAreSetToIgnore) {
    for (const BodyKind& kind : ThrownBodies()) {
        for (bool byLayer : {false, true}) {
            SCOPED_TRACE(std::string(kind.name) + (byLayer ? ", layers kept apart" : ", the pair ignored"));
            PhysicsScene s(kStep);
            s.world.SetGravity(Vec3::Zero());
            eng::GameObject& wall = s.Box("Wall", {0.5f, 0.0f, 0.0f}, {0.05f, 3.0f, 3.0f});
            eng::GameObject& go = s.scene.CreateObject(kind.name);
            kind.make(s, go);
            if (byLayer) {
                go.SetLayer(8);
                s.world.IgnoreLayerCollision(0, 8);
            } else {
                s.world.IgnoreCollision(*go.GetComponent<eng::Collider>(), *wall.GetComponent<eng::Collider>());
            }
            eng::Rigidbody& body = *go.GetComponent<eng::Rigidbody>();
            body.SetVelocity({20.0f, 0.0f, 0.0f});
            s.Run(0.2f);
            EXPECT_NEAR(body.GetVelocity().x, 20.0f, 1e-3f);
            EXPECT_NEAR(body.GetWorldCenterOfMass().x, 4.0f, 0.05f);
        }
    }
}

} // namespace
