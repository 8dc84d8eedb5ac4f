#pragma once
// A simple particle effect: while playing, it emits particles at RateOverTime per second and in
// bursts at set times of each Duration-long cycle, from the object's position into a cone of
// ShapeAngle degrees around its forward axis. Particles fly at StartSpeed, fall with gravity times
// GravityModifier, and live StartLifetime seconds, fading out when FadeOut is on. They are drawn as
// camera-facing squares of StartSize metres. Stop ends the emission; the particles already out
// finish their lives (or go at once with clearParticles). The random sequence is seeded, so a run
// repeats exactly.

#include "platform/core/Color.h"
#include "platform/core/Vec3.h"
#include "platform/reflect/StructBuilder.h"
#include "platform/render/Renderer.h"

#include <cstdint>
#include <random>
#include <vector>

namespace eng {

struct ParticleBurst {
    float Time = 0.0f;  // seconds into the cycle
    int Count = 10;
    bool operator==(const ParticleBurst&) const = default;
    // In files: {"Time": 0.5, "Count": 20}.
    static void Reflect(StructBuilder<ParticleBurst>& s);
};

enum class ParticleSimulationSpace { Local, World };

class ParticleSystem : public Renderer {
public:
    struct Particle {
        Vec3 Position;  // in the simulation space
        Vec3 Velocity;
        float Age = 0.0f;
        float Lifetime = 1.0f;
        float Size = 0.05f;
        eng::Color Color = eng::Color::White();
    };

    static constexpr float Gravity = 9.81f;  // m/s², times GravityModifier

    float Duration = 5.0f;
    bool Looping = true;
    bool PlayOnAwake = true;
    float StartLifetime = 1.0f;
    float StartSpeed = 2.0f;
    float StartSize = 0.05f;
    eng::Color StartColor = eng::Color::White();
    float GravityModifier = 0.0f;
    float ShapeAngle = 25.0f;
    float RateOverTime = 10.0f;
    std::vector<ParticleBurst> Bursts;
    int MaxParticles = 1000;
    ParticleSimulationSpace SimulationSpace = ParticleSimulationSpace::Local;
    bool FadeOut = true;
    std::uint32_t RandomSeed = 1;

    // Starts (or restarts, from the beginning of the cycle) emitting.
    void Play();
    void Stop(bool clearParticles = false);
    void Clear() { particles_.clear(); }
    // Emits this many particles at once, playing or not.
    void Emit(int count);
    bool IsPlaying() const { return playing_; }
    // Playing, or particles still out.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int GetParticleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& GetParticles() const { return particles_; }
    // A particle's position in world space.
    Vec3 ToWorld(const Particle& p) const;

    void Awake() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<ParticleSystem>& t);

protected:
    const std::shared_ptr<Material>& GetDefaultMaterial() const override;

private:
    int registrySlot_ = -1;  // place in the scene's drawable registry
    void Simulate(float dt);
    void EmitUntil(float cycleTime);

    std::vector<Particle> particles_;
    std::mt19937 random_;
    bool playing_ = false;
    float time_ = 0.0f;
    float rateCarry_ = 0.0f;
    std::size_t nextBurst_ = 0;
};

} // namespace eng
