/*
 * Copies a projectile template to the muzzle and sends it off. ShootProjectile does all the work,
 * for code and scene bindings alike, and gives up quietly when the muzzle, the template or the
 * copy is missing. SetForce changes only the speed of later launches made without an explicit
 * force.
 */
#include "props/ProjectileLauncher.h"

#include "platform/audio/AudioFields.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/Instantiate.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Scene.h"
#include "props/PropSound.h"

namespace Orvo {

// Remembers the speed in force at the start, so it can still be read after SetForce has replaced
// it.
void ProjectileLauncher::Start() { _initialProjectileForce = ProjectileForce; }

eng::GameObject* ProjectileLauncher::ShootProjectile(float projectileForce) {
    eng::Transform* muzzle = MuzzleTransform.Get();
    eng::GameObject* original = ProjectileObject.Get();
    if (!muzzle || !original) return nullptr;
    eng::GameObject* made = eng::Instantiate(*original, GetScene(), muzzle->GetPosition(), muzzle->GetRotation());
    if (!made) return nullptr;
    made->GetTransform().SetPositionAndRotation(muzzle->GetPosition(), muzzle->GetRotation());
    if (auto* body = made->GetComponentInChildren<eng::Rigidbody>()) {
        // VelocityChange ignores mass: a force of 15 adds 15 m/s to a light or a heavy projectile.
        body->AddForce(muzzle->GetForward() * projectileForce, eng::ForceMode::VelocityChange);
    } else {
        // Without a body the copy stays where it was made, but the sound, the particles and the
        // result follow as usual.
        eng::Log::Warning("ProjectileLauncher on " + GetGameObject().GetPath() + ": the projectile has no rigid body");
    }
    PlaySoundAt(LaunchSound, made->GetTransform().GetPosition(), 1.0f, 1.0f);
    if (eng::ParticleSystem* particles = LaunchParticles.Get()) particles->Play();
    return made;
}

void ProjectileLauncher::Reflect(eng::TypeBuilder<ProjectileLauncher>& t) {
    using C = ProjectileLauncher;
    t.Field("ProjectileObject", &C::ProjectileObject)
        .Field("ProjectileForce", &C::ProjectileForce)
        .Field("LaunchSound", &C::LaunchSound)
        .Field("LaunchParticles", &C::LaunchParticles)
        .Field("MuzzleTransform", &C::MuzzleTransform)
        .State("_initialProjectileForce", &C::_initialProjectileForce)
        .Method("ShootProjectile", &C::launch)
        .Method("SetForce", &C::SetForce);
}

} // namespace Orvo
