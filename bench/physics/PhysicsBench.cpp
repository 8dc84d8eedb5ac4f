// Physics through the facility against plain Bullet in the same process, and ray-cast throughput.

#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kBoxes = 1000;
constexpr float kStep = 0.02f;
constexpr int kSteps = 500;  // 10 s of simulated time
constexpr float kHalf = 0.25f;

// A 10 × 10 × 10 lattice of boxes, each turned a little differently so that the stacks topple.
struct Placement {
    eng::Vec3 position;
    eng::Quat rotation;
};
std::vector<Placement> Lattice() {
    std::vector<Placement> out;
    for (int i = 0; i < kBoxes; ++i) {
        int x = i % 10, z = (i / 10) % 10, y = i / 100;
        eng::Quat q = eng::Quat::Euler(static_cast<float>((i * 7) % 23), static_cast<float>((i * 37) % 90),
                                       static_cast<float>((i * 11) % 19));
        // A rotation that normalising leaves as it is: transforms normalise what they are given, and
        // both runs must start from the very same poses to follow the same course.
        for (int k = 0; k < 8 && !(q.Normalized() == q); ++k) q = q.Normalized();
        out.push_back({{(x - 4.5f) * 0.8f, 0.5f + y * 0.7f, (z - 4.5f) * 0.8f}, q});
    }
    return out;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// The facility: a scene of objects with box colliders and rigid bodies, run frame by frame.
struct FacilityRun {
    double seconds = 0;
    int asleep = 0;

    void Run() {
        eng::Scene scene("Boxes");
        scene.AddSystem<eng::PhysicsWorld>();
        eng::GameObject& ground = scene.CreateObject("Ground");
        ground.GetTransform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<eng::BoxCollider>().Size = {200, 1, 200};
        std::vector<eng::Rigidbody*> bodies;
        for (const Placement& p : Lattice()) {
            eng::GameObject& box = scene.CreateObject("Box");
            box.GetTransform().SetPositionAndRotation(p.position, p.rotation);
            box.AddComponent<eng::BoxCollider>().Size = eng::Vec3::One() * (2 * kHalf);
            bodies.push_back(&box.AddComponent<eng::Rigidbody>());
        }
        scene.Step(0.0f);  // builds the world
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kSteps; ++i) scene.Step(kStep);
        seconds = Seconds(start, std::chrono::steady_clock::now());
        asleep = 0;
        for (eng::Rigidbody* rb : bodies) asleep += rb->IsSleeping() ? 1 : 0;
    }
};

btScalar Friction(const btCollisionObject* a, const btCollisionObject* b) {
    return std::sqrt(a->getFriction() * b->getFriction());
}
btScalar Bounciness(const btCollisionObject* a, const btCollisionObject* b) {
    return std::max(a->getRestitution(), b->getRestitution());
}

// Plain Bullet with the facility's world settings: the same broadphase, solver, gravity, friction,
// damping, sleeping thresholds and step; after each step the moving bodies' poses are read out, as a
// game would.
struct BulletRun {
    double seconds = 0;
    int asleep = 0;

    void Run() {
        gCalculateCombinedFrictionCallback = &Friction;
        gCalculateCombinedRestitutionCallback = &Bounciness;
        btDefaultCollisionConfiguration configuration;
        btCollisionDispatcher dispatcher(&configuration);
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
        world.setGravity({0, -9.81f, 0});
        world.setForceUpdateAllAabbs(false);

        btBoxShape groundShape({100, 0.5f, 100});
        groundShape.setMargin(0.04f);
        btCollisionObject ground;
        ground.setCollisionShape(&groundShape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), {0, -0.5f, 0}));
        ground.setFriction(0.6f);
        world.addCollisionObject(&ground);

        std::vector<std::unique_ptr<btBoxShape>> shapes;
        std::vector<std::unique_ptr<btRigidBody>> bodies;
        const float angularDamping = 1.0f - std::pow(1.0f / (1.0f + 0.05f * kStep), 1.0f / kStep);
        for (const Placement& p : Lattice()) {
            auto shape = std::make_unique<btBoxShape>(btVector3(kHalf, kHalf, kHalf));
            shape->setMargin(std::min(0.04f, kHalf * 0.2f));
            btVector3 inertia;
            shape->calculateLocalInertia(1.0f, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape.get(), inertia);
            info.m_startWorldTransform = btTransform(btQuaternion(p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w),
                                                     {p.position.x, p.position.y, p.position.z});
            auto body = std::make_unique<btRigidBody>(info);
            body->setFriction(0.6f);
            body->setDamping(0.0f, angularDamping);
            body->setSleepingThresholds(0.1f, 0.1f);
            world.addRigidBody(body.get());
            shapes.push_back(std::move(shape));
            bodies.push_back(std::move(body));
        }
        std::vector<btTransform> poses(bodies.size());
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kSteps; ++i) {
            world.stepSimulation(kStep, 0, kStep);
            for (std::size_t b = 0; b < bodies.size(); ++b) {
                if (bodies[b]->isActive()) poses[b] = bodies[b]->getWorldTransform();
            }
        }
        seconds = Seconds(start, std::chrono::steady_clock::now());
        benchmark::DoNotOptimize(poses.data());
        asleep = 0;
        for (auto& body : bodies) asleep += body->getActivationState() == ISLAND_SLEEPING ? 1 : 0;
        for (auto& body : bodies) world.removeRigidBody(body.get());
        world.removeCollisionObject(&ground);
    }
};

// 1,000 boxes settling on a plane for 10 s of simulated time, through the facility and through plain
// Bullet; the iteration time is the facility's.
void PhysicsBoxes(benchmark::State& state) {
    eng::Log::SetEchoToStderr(false);
    double facility = 0, bullet = 0;
    int runs = 0;
    FacilityRun f;
    BulletRun b;
    for (auto _ : state) {
        // Alternate which goes first so that neither always finds the caches warm.
        if (runs % 2 == 0) {
            f.Run();
            b.Run();
        } else {
            b.Run();
            f.Run();
        }
        state.SetIterationTime(f.seconds);
        facility += f.seconds;
        bullet += b.seconds;
        ++runs;
    }
    state.counters["facility_ms"] = facility / runs * 1e3;
    state.counters["bullet_ms"] = bullet / runs * 1e3;
    state.counters["overhead_ratio"] = facility / bullet;
    state.counters["asleep_facility"] = f.asleep;
    state.counters["asleep_bullet"] = b.asleep;
}
BENCHMARK(PhysicsBoxes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// 10,000 ray casts per frame against 1,000 static boxes scattered over 100 m × 100 m.
void PhysicsRaycasts(benchmark::State& state) {
    eng::Log::SetEchoToStderr(false);
    eng::Scene scene("Rays");
    eng::PhysicsWorld& world = scene.AddSystem<eng::PhysicsWorld>();
    std::uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < kBoxes; ++i) {
        eng::GameObject& box = scene.CreateObject("Static");
        box.GetTransform().SetPosition({next() * 100 - 50, next() * 4, next() * 100 - 50});
        box.AddComponent<eng::BoxCollider>().Size = {1 + next(), 1 + next(), 1 + next()};
    }
    scene.Step(kStep);
    struct Ray {
        eng::Vec3 origin, direction;
    };
    std::vector<Ray> rays;
    for (int i = 0; i < 10000; ++i) {
        float angle = next() * 6.2831853f;
        rays.push_back({{next() * 100 - 50, next() * 4, next() * 100 - 50}, {std::cos(angle), 0.1f * (next() - 0.5f), std::sin(angle)}});
    }
    std::int64_t hits = 0;
    for (auto _ : state) {
        for (const Ray& r : rays) {
            eng::RaycastHit hit;
            hits += world.Raycast(r.origin, r.direction, hit, 50.0f) ? 1 : 0;
        }
    }
    state.counters["rays_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()) * rays.size(),
                                                           benchmark::Counter::kIsRate);
    state.counters["hit_fraction"] = static_cast<double>(hits) / (static_cast<double>(state.iterations()) * rays.size());
}
BENCHMARK(PhysicsRaycasts)->Unit(benchmark::kMillisecond);

} // namespace
