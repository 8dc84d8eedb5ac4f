// The props' costs:
// - ProjectilesStep: one whole frame (Scene::Step, one fixed step) of 200 projectiles in flight
//   towards a wall of 50 damageable targets 3 m away; every frame some hit (contact, damage, the
//   round destroyed) and as many new ones are launched, so 200 are always in flight (the hits of a
//   frame are counted).
// - ProjectilesStepPhysicsOnly: the same stream with the Projectile components switched off; a
//   round that has reached the wall is put back at the start instead, so the difference is the
//   props' own cost (contacts, damage, rounds destroyed and made).
// - HitscanShot: one shot of a held gun (RaycastWeapon::Shoot) into a room of 200 colliders, with
//   the ray, the damage, the impact effect and its decal stuck to the target; the effects are
//   cleared between shots, outside the timing.

#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/reflect/Instantiate.h"
#include "platform/scene/Transform.h"
#include "props/BulletHole.h"
#include "props/Damageable.h"
#include "props/Projectile.h"
#include "props/RaycastWeapon.h"
#include "tests/props/PropsRig.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using testing_support::PropsRig;

constexpr int kProjectiles = 200;
constexpr int kTargets = 50;
constexpr float kSpeed = 20.0f;  // m/s, towards +z
constexpr float kHealth = 1e6f;  // more than the runs take off

struct Range {
    explicit Range(bool projectilesOn) : projectilesOn(projectilesOn) {
        for (int i = 0; i < kTargets; ++i) {
            const float x = 0.5f * static_cast<float>(i % 10) - 2.25f;
            const float y = 0.5f + 0.5f * static_cast<float>(i / 10);
            rig.AddTarget("Target", {x, y, 3.0f}, {0.5f, 0.5f, 0.2f}, kHealth);
        }
        rig.AddWall("Backstop", {0.0f, 1.5f, 3.5f}, {6.0f, 4.0f, 0.2f});  // a round that misses is stopped too
        round = &rig.ProjectileTemplate();
        rig.Step();
        for (int i = 0; i < kProjectiles; ++i) Launch(static_cast<float>(i) / kProjectiles);
    }
    // A round from the launching plane, spread over the targets and over the 3 m of flight.
    void Launch(float along) {
        const int n = next++;
        const eng::Vec3 at{0.37f * static_cast<float>(n % 13) - 2.2f, 0.43f * static_cast<float>(n % 7) + 0.4f, 2.8f * along};
        eng::GameObject* made = eng::Instantiate(*round, *rig.scene, at, eng::Quat::Identity());
        made->GetComponent<eng::Rigidbody>()->SetVelocity({0.0f, 0.0f, kSpeed});
        made->GetComponent<Orvo::Projectile>()->SetEnabled(projectilesOn);
        flying.emplace_back(made);
    }
    void Frame() {
        rig.Step();
        if (projectilesOn) {
            std::erase_if(flying, [](const eng::Ref<eng::GameObject>& r) { return !r; });
            while (flying.size() < kProjectiles) Launch(0.0f);
            return;
        }
        for (const eng::Ref<eng::GameObject>& r : flying) {
            eng::Transform& t = r->GetTransform();
            if (t.GetPosition().z < 2.85f) continue;
            t.SetPosition({t.GetPosition().x, t.GetPosition().y, 0.0f});
            r->GetComponent<eng::Rigidbody>()->SetVelocity({0.0f, 0.0f, kSpeed});
        }
    }

    float DamageDealt() const {
        float dealt = 0.0f;
        for (auto* target : rig.scene->FindObjectsOfType<Orvo::Damageable>()) dealt += kHealth - target->Health;
        return dealt;
    }

    bool projectilesOn;
    PropsRig rig;
    eng::GameObject* round = nullptr;
    std::vector<eng::Ref<eng::GameObject>> flying;
    int next = 0;
};

void RunProjectiles(benchmark::State& state, bool projectilesOn) {
    Range range(projectilesOn);
    for (int i = 0; i < 50; ++i) range.Frame();  // a steady stream of hits
    const float before = range.DamageDealt();
    for (auto _ : state) {
        range.Frame();
        benchmark::ClobberMemory();
    }
    state.counters["projectiles"] = static_cast<double>(range.flying.size());
    // Hits per frame: 25 damage each.
    state.counters["hits"] = benchmark::Counter((range.DamageDealt() - before) / 25.0, benchmark::Counter::kAvgIterations);
}

void ProjectilesStep(benchmark::State& state) { RunProjectiles(state, true); }
BENCHMARK(ProjectilesStep)->Unit(benchmark::kMicrosecond);

void ProjectilesStepPhysicsOnly(benchmark::State& state) { RunProjectiles(state, false); }
BENCHMARK(ProjectilesStepPhysicsOnly)->Unit(benchmark::kMicrosecond);

void HitscanShot(benchmark::State& state) {
    PropsRig rig;
    for (int i = 0; i < 200; ++i) {
        const float x = 1.2f * static_cast<float>(i % 20) - 11.1f;  // leaves the line of fire (x = 0.5) clear
        const float z = 4.0f + 1.5f * static_cast<float>(i / 20);
        if (i == 9) {
            rig.AddTarget("Target", {0.5f, 1.05f, 8.0f}, {1.0f, 1.0f, 0.2f}, kHealth);
        } else {
            rig.AddWall("Column", {x, 1.0f, z}, {0.3f, 2.0f, 0.3f});
        }
    }
    Orvo::RaycastWeapon& gun = rig.AddGun("Pistol", rig.right.controller->GetPosition(), {},
                                          [&](Orvo::RaycastWeapon& g) {
                                              g.HitFXTemplate = &rig.ImpactTemplate();
                                              g.GunShotSound = nullptr;
                                          });
    rig.HoldInRightHand(*gun.GetComponent<Orvo::Grabbable>());
    rig.Step();

    auto clear = [&rig] {
        for (Orvo::BulletHole* hole : rig.scene->FindObjectsOfType<Orvo::BulletHole>()) {
            if (eng::Transform* decal = hole->BulletHoleDecal.Get()) rig.scene->DestroyImmediate(&decal->GetGameObject());
            rig.scene->DestroyImmediate(&hole->GetGameObject());
        }
    };
    for (auto _ : state) {
        gun.lastShotTime = -1.0f;
        gun.Shoot();
        state.PauseTiming();
        clear();
        state.ResumeTiming();
    }
    if (rig.scene->Find("Target")->GetComponent<Orvo::Damageable>()->Health >= kHealth) state.SkipWithError("the shots missed");
}
BENCHMARK(HitscanShot)->Unit(benchmark::kMicrosecond);

} // namespace
