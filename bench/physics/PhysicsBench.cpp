// Physics through the facility against plain Bullet in the same process, and ray-cast throughput.

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kBoxes = 1000;
constexpr float kStep = 0.02f;
constexpr float kHalf = 0.25f;
constexpr int kRounds = 5;   // rounds of both sides

struct Placement {
    eng::Vec3 position;
    eng::Quat rotation;
};

// A 10 × 10 × 10 lattice of boxes, each turned a little differently so that the stacks topple.
std::vector<Placement> Lattice() {
    std::vector<Placement> out;
    for (int i = 0; i < kBoxes; ++i) {
        int x = i % 10, z = (i / 10) % 10, y = i / 100;
        eng::Quat q = eng::Quat::Euler(static_cast<float>((i * 7) % 23), static_cast<float>((i * 37) % 90),
                                       static_cast<float>((i * 11) % 19));
        out.push_back({{(x - 4.5f) * 0.8f, 0.5f + y * 0.7f, (z - 4.5f) * 0.8f}, q});
    }
    return out;
}

// 40 × 25 boxes side by side, each 1 cm above the ground and turned about the vertical: they drop,
// settle at once and fall asleep after Bullet's two seconds at rest.
std::vector<Placement> Floor() {
    std::vector<Placement> out;
    for (int i = 0; i < kBoxes; ++i) {
        int x = i % 40, z = i / 40;
        eng::Quat q = eng::Quat::Euler(0.0f, static_cast<float>((i * 37) % 90), 0.0f);
        out.push_back({{(x - 19.5f) * 0.8f, kHalf + 0.01f, (z - 12.0f) * 0.8f}, q});
    }
    return out;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Where every box ended up (its body's pose) and how many fell asleep: the two sides must agree on
// both, or they did not simulate the same thing.
struct BoxesOutcome {
    int asleep = 0;
    std::vector<std::pair<eng::Vec3, eng::Quat>> poses;
};

// The facility: a scene of objects with box colliders and rigid bodies, run frame by frame.
class FacilityBoxes {
public:
    explicit FacilityBoxes(const std::vector<Placement>& placements) : scene_("Boxes") {
        eng::PhysicsWorld& world = scene_.AddSystem<eng::PhysicsWorld>();
        eng::GameObject& ground = scene_.CreateObject("Ground");
        ground.GetTransform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<eng::BoxCollider>().Size = {200, 1, 200};
        for (const Placement& p : placements) {
            eng::GameObject& box = scene_.CreateObject("Box");
            box.GetTransform().SetPositionAndRotation(p.position, p.rotation);
            box.AddComponent<eng::BoxCollider>().Size = eng::Vec3::One() * (2 * kHalf);
            bodies_.push_back(&box.AddComponent<eng::Rigidbody>());
        }
        scene_.Step(0.0f);
        world.SyncTransforms();  // builds the world before the timed steps, as the plain side does
    }
    void Step() { scene_.Step(kStep); }
    BoxesOutcome Outcome() const {
        BoxesOutcome out;
        for (const eng::Rigidbody* rb : bodies_) {
            out.asleep += rb->IsSleeping() ? 1 : 0;
            out.poses.emplace_back(rb->GetPosition(), rb->GetRotation());
        }
        return out;
    }

private:
    eng::Scene scene_;
    std::vector<eng::Rigidbody*> bodies_;
};

btScalar Friction(const btCollisionObject* a, const btCollisionObject* b) {
    return std::sqrt(std::max(a->getFriction() * b->getFriction(), btScalar(0)));
}
btScalar Bounciness(const btCollisionObject* a, const btCollisionObject* b) {
    return std::max(a->getRestitution(), b->getRestitution());
}

// Plain Bullet with the facility's world settings: the same broadphase, solver, gravity, combination
// of friction and bounciness, margins, inertia, damping, sleeping thresholds, sweeps of fast bodies
// and step, the ground a
// static body as Bullet's own examples make it, and the objects added in the same order from the same
// poses (a transform keeps its rotation normalised, so the
// facility's bodies start from the normalised rotation). After each step the moving bodies' poses are
// read out, as a game would.
class BulletBoxes {
public:
    explicit BulletBoxes(const std::vector<Placement>& placements) {
        gCalculateCombinedFrictionCallback = &Friction;
        gCalculateCombinedRestitutionCallback = &Bounciness;
        world_.setGravity({0, -9.81f, 0});
        world_.setForceUpdateAllAabbs(false);
        world_.getDispatchInfo().m_allowedCcdPenetration = 1e-4f;
        groundShape_.setMargin(0.04f);
        ground_.setWorldTransform(btTransform(btQuaternion::getIdentity(), {0, -0.5f, 0}));
        ground_.setInterpolationWorldTransform(ground_.getWorldTransform());
        ground_.setFriction(0.6f);
        world_.addRigidBody(&ground_);  // a static body: Bullet puts it to sleep
        const float angularDamping = 1.0f - std::pow(1.0f / (1.0f + 0.05f * kStep), 1.0f / kStep);
        for (const Placement& p : placements) {
            auto shape = std::make_unique<btBoxShape>(btVector3(kHalf, kHalf, kHalf));
            shape->setMargin(std::min(0.04f, kHalf * 0.2f));
            btVector3 inertia;
            shape->calculateLocalInertia(1.0f, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape.get(), inertia);
            const eng::Quat q = p.rotation.Normalized();
            info.m_startWorldTransform =
                btTransform(btQuaternion(q.x, q.y, q.z, q.w), {p.position.x, p.position.y, p.position.z});
            auto body = std::make_unique<btRigidBody>(info);
            body->setFriction(0.6f);
            body->setDamping(0.0f, angularDamping);
            body->setSleepingThresholds(0.1f, 0.1f);
            body->setCcdMotionThreshold(kHalf);
            body->setCcdSweptSphereRadius(0.8f * kHalf);
            world_.addRigidBody(body.get());
            shapes_.push_back(std::move(shape));
            bodies_.push_back(std::move(body));
        }
        poses_.resize(bodies_.size());
    }
    ~BulletBoxes() {
        for (auto& body : bodies_) world_.removeRigidBody(body.get());
        world_.removeRigidBody(&ground_);
    }
    BulletBoxes(const BulletBoxes&) = delete;
    BulletBoxes& operator=(const BulletBoxes&) = delete;

    void Step() {
        world_.stepSimulation(kStep, 0, kStep);
        for (std::size_t b = 0; b < bodies_.size(); ++b) {
            if (bodies_[b]->isActive()) poses_[b] = bodies_[b]->getWorldTransform();
        }
        benchmark::DoNotOptimize(poses_.data());
    }
    BoxesOutcome Outcome() const {
        BoxesOutcome out;
        for (const auto& body : bodies_) {
            out.asleep += body->getActivationState() == ISLAND_SLEEPING ? 1 : 0;
            const btTransform& t = body->getWorldTransform();
            const btQuaternion r = t.getRotation();
            out.poses.emplace_back(eng::Vec3{t.getOrigin().x(), t.getOrigin().y(), t.getOrigin().z()},
                                   eng::Quat{r.x(), r.y(), r.z(), r.w()});
        }
        return out;
    }

private:
    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
    btBoxShape groundShape_{btVector3(100, 0.5f, 100)};
    btRigidBody ground_{btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, &groundShape_)};
    std::vector<std::unique_ptr<btBoxShape>> shapes_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    std::vector<btTransform> poses_;
};

template <class Side> double TimedStep(Side& side) {
    auto start = std::chrono::steady_clock::now();
    side.Step();
    return Seconds(start, std::chrono::steady_clock::now());
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// Both sides built from the same placements and stepped `steps` times in turns (which side goes first
// alternates), every step from `timedFrom` on timed on its own, so that whatever else the machine does
// meanwhile slows both alike; a round per iteration. The counters are the medians over the rounds and
// their ratio; the iteration time is the facility's. pose_mismatches counts the boxes whose final pose
// differs between the two sides: 0 when both simulated the very same thing, so that the ratio is the
// facility's own cost. (Friction and bounciness combine by the same rules on both sides; the callbacks
// are process-wide, so both use the ones set last.)
void SideBySide(benchmark::State& state, const std::vector<Placement>& placements, int steps, int timedFrom) {
    std::vector<double> facilityTimes, bulletTimes;
    BoxesOutcome f, b;
    for (auto _ : state) {
        BulletBoxes plain(placements);
        FacilityBoxes facility(placements);
        double facilitySeconds = 0, bulletSeconds = 0;
        for (int i = 0; i < steps; ++i) {
            if (i < timedFrom) {
                facility.Step();
                plain.Step();
                continue;
            }
            const bool facilityFirst = i % 2 == 0;
            if (facilityFirst) facilitySeconds += TimedStep(facility);
            bulletSeconds += TimedStep(plain);
            if (!facilityFirst) facilitySeconds += TimedStep(facility);
        }
        state.SetIterationTime(facilitySeconds);
        facilityTimes.push_back(facilitySeconds);
        bulletTimes.push_back(bulletSeconds);
        f = facility.Outcome();
        b = plain.Outcome();
    }
    int mismatches = 0;
    for (std::size_t i = 0; i < f.poses.size(); ++i) mismatches += f.poses[i] == b.poses[i] ? 0 : 1;
    const double facilityMedian = Median(facilityTimes);
    const double bulletMedian = Median(bulletTimes);
    state.counters["facility_ms"] = facilityMedian * 1e3;
    state.counters["bullet_ms"] = bulletMedian * 1e3;
    state.counters["overhead_ratio"] = facilityMedian / bulletMedian;
    state.counters["asleep_facility"] = f.asleep;
    state.counters["asleep_bullet"] = b.asleep;
    state.counters["pose_mismatches"] = mismatches;
}

// 1,000 boxes toppling from a lattice onto a plane, 10 s of simulated time, every step timed.
void PhysicsBoxes(benchmark::State& state) { SideBySide(state, Lattice(), 500, 0); }
BENCHMARK(PhysicsBoxes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRounds);

// 1,000 boxes come to rest side by side on the ground and fall asleep; the last 120 of 300 steps are
// timed, when every box sleeps: what a world at rest costs.
void PhysicsResting(benchmark::State& state) { SideBySide(state, Floor(), 300, 180); }
BENCHMARK(PhysicsResting)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRounds);

// 10,000 ray casts per frame against 1,000 static boxes scattered over 100 m × 100 m.
void PhysicsRaycasts(benchmark::State& state) {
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
