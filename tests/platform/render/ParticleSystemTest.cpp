// Particle emission and lifetime, stepped in exact time.

#include "platform/render/ParticleSystem.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

// Gives each test a quiet system. Adding the component has already started it, so it is stopped
// and emptied, and the rate is set to zero. What remains is a lifetime of 1 s and a cycle of 2 s,
// on which the counts below rely.
ParticleSystem& MakeSystem(Scene& scene) {
    auto& p = scene.CreateObject("Effect").AddComponent<ParticleSystem>();
    EXPECT_TRUE(p.IsPlaying()) << "plays on awake by default";
    p.Stop(true);
    p.RateOverTime = 0;
    p.StartLifetime = 1.0f;
    p.Duration = 2.0f;
    return p;
}

// Steps `seconds` in frames of 1/8 s (exact in binary).
void Advance(Scene& scene, double seconds) {
    // The small margin keeps rounding in the requested time from adding a step: 1.0 s gives
    // exactly 8 steps.
    for (double t = 0; t < seconds - 1e-9; t += 0.125) scene.Step(0.125f);
}

TEST(ParticleSystem, RateAndBurstsEmitTheirCountsEachCycle) {
    Scene scene;
    ParticleSystem& p = MakeSystem(scene);
    // The long life and the high limit keep particles from dying or being refused, so the count
    // equals the number emitted.
    p.StartLifetime = 10.0f;
    p.MaxParticles = 10000;
    p.RateOverTime = 8.0f;
    p.Bursts = {{0.0f, 5}, {1.0f, 3}};
    EXPECT_FALSE(p.IsPlaying());
    p.Play();
    EXPECT_TRUE(p.IsPlaying());
    EXPECT_EQ(p.GetParticleCount(), 5) << "a burst at time 0 goes out with Play";
    Advance(scene, 1.0);
    // The burst set for 1.0 s is already included when the clock reaches that time: 5 at the
    // start, 8 from the rate, 3 from the burst.
    EXPECT_EQ(p.GetParticleCount(), 5 + 8 + 3);
    Advance(scene, 1.0);  // the cycle wraps: the time-0 burst again
    // Two seconds at 8 per second give 16, and with the three bursts the total is 29.
    EXPECT_EQ(p.GetParticleCount(), 5 + 16 + 3 + 5);
    EXPECT_TRUE(p.IsPlaying());
}

TEST(ParticleSystem, AStoppedOrFinishedSystemEmitsNoMoreAndItsParticlesDie) {
    Scene scene;
    ParticleSystem& p = MakeSystem(scene);
    p.RateOverTime = 4.0f;
    p.Play();
    Advance(scene, 0.5);
    EXPECT_EQ(p.GetParticleCount(), 2);
    p.Stop();
    EXPECT_FALSE(p.IsPlaying());
    // Playing means emitting, while alive also covers particles still in flight after a stop.
    EXPECT_TRUE(p.IsAlive());
    Advance(scene, 0.5);
    EXPECT_EQ(p.GetParticleCount(), 2) << "no new ones";
    // The clock now stands at 1.5 s. Both particles were born by 0.5 s, so each has reached its
    // full second.
    Advance(scene, 0.5);
    EXPECT_EQ(p.GetParticleCount(), 0) << "a second of life is over";
    EXPECT_FALSE(p.IsAlive());

    p.Looping = false;
    p.Play();
    Advance(scene, 2.0);
    EXPECT_FALSE(p.IsPlaying()) << "one cycle only";
    p.Play();
    // Passing true removes the living particles at once, where the plain Stop above let them live
    // out their time.
    p.Stop(true);
    EXPECT_EQ(p.GetParticleCount(), 0);
}

TEST(ParticleSystem, ParticlesFlyIntoTheConeFallAndRespectTheLimit) {
    Scene scene;
    ParticleSystem& p = MakeSystem(scene);
    p.GetTransform().SetPosition({0, 2, 0});
    p.GetTransform().SetForward({1, 0, 0});
    p.SimulationSpace = ParticleSimulationSpace::World;
    p.ShapeAngle = 20.0f;
    p.StartSpeed = 4.0f;
    p.MaxParticles = 50;
    // Emit works on a stopped system as well, and what exceeds the limit of 50 is dropped.
    p.Emit(80);
    EXPECT_EQ(p.GetParticleCount(), 50);
    for (const auto& particle : p.GetParticles()) {
        EXPECT_NEAR(particle.Velocity.Magnitude(), 4.0f, 1e-4f);
        // ShapeAngle is the full opening of the cone, so 20 degrees allows 10 to either side of
        // the forward axis.
        EXPECT_LE(Vec3::Angle(particle.Velocity, {1, 0, 0}), 10.0f + 1e-3f);
    }
    p.GravityModifier = 1.0f;
    Advance(scene, 0.5);
    for (const auto& particle : p.GetParticles()) {
        // Even at the edge of the cone the forward speed is 4 * cos(10°) = 3.94, which covers
        // about 1.97 in half a second.
        EXPECT_GT(particle.Position.x, 1.5f);
        // The steepest upward start is 4 * sin(10°) = 0.69. Gravity takes off about 4.9 in half a
        // second, leaving roughly -4.2.
        EXPECT_LT(particle.Velocity.y, -4.0f);  // gravity pulled it down for half a second
        EXPECT_LT(p.ToWorld(particle).y, 2.0f);
    }

    // The same seed repeats the same directions.
    Scene other;
    ParticleSystem& q = MakeSystem(other);
    q.GetTransform().SetForward({1, 0, 0});
    q.SimulationSpace = ParticleSimulationSpace::World;
    q.ShapeAngle = 20.0f;
    q.StartSpeed = 4.0f;
    p.Clear();
    // Play starts the random sequence afresh, although p has already used it for 50 particles. The
    // systems differ in place and gravity, but neither matters, as velocities are compared before
    // any step.
    p.Play();
    q.Play();
    p.Emit(3);
    q.Emit(3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(p.GetParticles()[i].Velocity, q.GetParticles()[i].Velocity);
}

} // namespace
