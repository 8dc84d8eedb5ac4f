/*
 * Runs a particle effect on the processor. Update passes the frame time to Simulate, which ages,
 * moves and removes particles and then calls EmitUntil for the time that passed. EmitUntil turns
 * bursts and the steady rate into calls to Emit, which adds the particles. time_, rateCarry_ and
 * nextBurst_ together say how far the current cycle has been emitted, so they are reset together
 * when it starts again from Play.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/reflect/TypeBuilder.h"
#include "platform/render/DrawableRegistry.h"
#include "platform/render/RenderFields.h"
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cmath>

namespace eng {

void ParticleSystem::OnEnable() { DrawableRegistry::Join(*this, registrySlot_); }
void ParticleSystem::OnDisable() { DrawableRegistry::Leave(*this, registrySlot_); }

// Particles already out stay. The cycle state is reset before EmitUntil, which reads it.
void ParticleSystem::Play() {
    random_.seed(RandomSeed);
    playing_ = true;
    time_ = 0.0f;
    rateCarry_ = 0.0f;
    nextBurst_ = 0;
    EmitUntil(0.0f);  // bursts at time 0 go out at once
}

void ParticleSystem::Stop(bool clearParticles) {
    playing_ = false;
    if (clearParticles) Clear();
}

// Stops early once MaxParticles are out; a count of zero or less adds none.
void ParticleSystem::Emit(int count) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const Transform& t = GetTransform();
    // ShapeAngle is the full width of the cone: 25 gives 12.5 degrees either side of the axis, and
    // 180 gives a half sphere.
    const float halfAngle = Mathf::Clamp(ShapeAngle, 0.0f, 180.0f) * 0.5f * Mathf::Deg2Rad;
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < MaxParticles; ++i) {
        // A direction spread evenly over the cone's cap around +z.
        float cosTheta = 1.0f - unit(random_) * (1.0f - std::cos(halfAngle));
        // Rounding can push the difference slightly below zero, which would make the root NaN.
        float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
        float phi = 2.0f * Mathf::Pi * unit(random_);
        Vec3 local{sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
        Particle p;
        p.Lifetime = StartLifetime;
        p.Size = StartSize;
        p.Color = StartColor;
        // World particles take the object's place and rotation now and ignore its later moves.
        // Local ones keep following it, through ToWorld.
        if (SimulationSpace == ParticleSimulationSpace::World) {
            p.Position = t.GetPosition();
            p.Velocity = t.TransformDirection(local) * StartSpeed;
        } else {
            p.Velocity = local * StartSpeed;
        }
        particles_.push_back(p);
    }
}

Vec3 ParticleSystem::ToWorld(const Particle& p) const {
    return SimulationSpace == ParticleSimulationSpace::World ? p.Position : GetTransform().TransformPoint(p.Position);
}

void ParticleSystem::Awake() {
    if (PlayOnAwake) Play();
}

void ParticleSystem::Update() { Simulate(GetClock().DeltaTime); }

void ParticleSystem::Simulate(float dt) {
    // Age and move what is out, then emit for the time that passed.
    Vec3 gravity{0.0f, -Gravity * GravityModifier * dt, 0.0f};
    // Local velocities are in the object's axes, so gravity is turned into them; otherwise a
    // tilted object's particles would fall sideways.
    if (SimulationSpace == ParticleSimulationSpace::Local) gravity = GetTransform().InverseTransformDirection(gravity);
    for (Particle& p : particles_) {
        p.Age += dt;
        p.Velocity += gravity;
        p.Position += p.Velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.Age >= p.Lifetime; });
    // A stopped system still ages and moves its particles above; only emission ends here.
    if (!playing_ || dt <= 0.0f) return;

    float end = time_ + dt;
    // Each pass finishes one cycle. With Duration 5, time_ 4.9 and dt 0.3, end is 5.2: the first
    // 0.1 s is emitted up to 5, then end becomes 0.2 and the new cycle emits the rest. A Duration
    // of zero is kept out, as end would never shrink.
    while (playing_ && Duration > 0.0f && end >= Duration) {
        EmitUntil(Duration);
        if (!Looping) {
            playing_ = false;
            time_ = Duration;
            return;
        }
        end -= Duration;
        time_ = 0.0f;
        nextBurst_ = 0;
        EmitUntil(0.0f);
    }
    EmitUntil(end);
}

// Emits what is due from time_ to cycleTime, then moves time_ there. Bursts go out in list order,
// so an entry waits behind an earlier one with a later Time.
void ParticleSystem::EmitUntil(float cycleTime) {
    while (nextBurst_ < Bursts.size() && Bursts[nextBurst_].Time <= cycleTime) Emit(Bursts[nextBurst_++].Count);
    rateCarry_ += std::max(0.0f, cycleTime - time_) * RateOverTime;
    // No more are due than there is room for; checked as floats, so a huge rate never overflows an int.
    const int room = std::max(0, MaxParticles - static_cast<int>(particles_.size()));
    // The fraction is carried over: at 10 per second, 0.25 s gives 2.5, so 2 go out and 0.5 waits.
    int due = room;
    if (rateCarry_ < static_cast<float>(room)) {
        due = static_cast<int>(rateCarry_);
        rateCarry_ -= static_cast<float>(due);
    } else {
        // With the system full, the surplus is dropped, so no backlog bursts out when room
        // appears.
        rateCarry_ = 0.0f;
    }
    Emit(due);
    time_ = cycleTime;
}

const std::shared_ptr<Material>& ParticleSystem::GetDefaultMaterial() const {
    // One material, made on the first call and shared by the systems that use the default.
    static const std::shared_ptr<Material> particles = std::make_shared<Material>(Shaders::Particles);
    return particles;
}

void ParticleBurst::Reflect(StructBuilder<ParticleBurst>& s) {
    s.Field("Time", &ParticleBurst::Time).Field("Count", &ParticleBurst::Count);
}

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
    t.Base<Renderer>()
        .Field("Duration", &ParticleSystem::Duration)
        .Field("Looping", &ParticleSystem::Looping)
        .Field("PlayOnAwake", &ParticleSystem::PlayOnAwake)
        .Field("StartLifetime", &ParticleSystem::StartLifetime)
        .Field("StartSpeed", &ParticleSystem::StartSpeed)
        .Field("StartSize", &ParticleSystem::StartSize)
        .Field("StartColor", &ParticleSystem::StartColor)
        .Field("GravityModifier", &ParticleSystem::GravityModifier)
        .Field("ShapeAngle", &ParticleSystem::ShapeAngle)
        .Field("RateOverTime", &ParticleSystem::RateOverTime)
        .Field("Bursts", &ParticleSystem::Bursts)
        .Field("MaxParticles", &ParticleSystem::MaxParticles)
        .Field("SimulationSpace", &ParticleSystem::SimulationSpace)
        .Field("FadeOut", &ParticleSystem::FadeOut)
        .Field("RandomSeed", &ParticleSystem::RandomSeed)
        .Property("isPlaying", [](const ParticleSystem& p) { return p.IsPlaying(); })
        .Property("particleCount", [](const ParticleSystem& p) { return p.GetParticleCount(); })
        .Method("Play", &ParticleSystem::Play)
        .Method("Clear", &ParticleSystem::Clear);
}

} // namespace eng
