#pragma once
// Launches projectiles from a muzzle on request: a copy of the projectile template at the muzzle,
// its first body given the launch speed along the muzzle's forward axis, with a sound and the
// launch particles.

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

#include <memory>

namespace eng {
class GameObject;
class ParticleSystem;
class Transform;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class ProjectileLauncher : public eng::Component {
public:
    eng::Ref<eng::GameObject> ProjectileObject;  // template with a rigid body in it
    float ProjectileForce = 15.0f;               // launch speed, m/s
    std::shared_ptr<const eng::AudioClip> LaunchSound;
    eng::Ref<eng::ParticleSystem> LaunchParticles;
    eng::Ref<eng::Transform> MuzzleTransform;

    void Start() override;

    // The launched projectile; none without a muzzle or a template.
    eng::GameObject* ShootProjectile(float projectileForce);
    eng::GameObject* ShootProjectile() { return ShootProjectile(ProjectileForce); }
    void SetForce(float force) { ProjectileForce = force; }
    float GetInitialProjectileForce() const { return _initialProjectileForce; }

    static void Reflect(eng::TypeBuilder<ProjectileLauncher>& t);

private:
    // Scene bindings take no result: launches with ProjectileForce.
    void launch() { ShootProjectile(); }

    float _initialProjectileForce = 15.0f;
};

} // namespace Orvo
