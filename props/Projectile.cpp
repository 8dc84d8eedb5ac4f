#include "props/Projectile.h"

#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/Instantiate.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"
#include "props/BulletHole.h"
#include "props/Damageable.h"

#include <cmath>

namespace Orvo {

void Projectile::OnCollisionEnter(const eng::Collision& collision) { OnCollisionEvent(collision); }

void Projectile::OnCollisionEvent(const eng::Collision& collision) {
    if (collision.GetCollider().IsTrigger) return;
    if (GetComponent<eng::Rigidbody>() && MinForceHit != 0.0f) {
        // The speed it met with: by the time a contact is told, the step has already stopped the round.
        const eng::Vec3 local = GetTransform().InverseTransformDirection(collision.GetRelativeVelocity());
        if (std::abs(local.z) < MinForceHit) return;
    }
    if (collision.GetContactCount() > 0) {
        const eng::ContactPoint contact = collision.GetContact(0);
        DoHitFX(contact.Point, eng::Quat::FromToRotation(eng::Vec3::Forward(), contact.Normal), &collision.GetCollider());
    }
    damage(collision.GetCollider());
    if (!StickToObject) vanish();
}

void Projectile::vanish() {
    // Spent at once: switched off, it hears no later contact of this step or the next, so it cannot
    // hit a second time before it goes at the end of the frame.
    SetEnabled(false);
    GetScene().Destroy(&GetGameObject());
}

void Projectile::damage(eng::Collider& hit) {
    if (auto* target = hit.GetComponent<Damageable>()) {
        target->DealDamage(Damage);
        onDealtDamageEvent.Invoke();
    }
}

void Projectile::DoHitFX(eng::Vec3 pos, eng::Quat rot, eng::Collider* col) {
    if (eng::GameObject* fx = HitFXTemplate.Get()) {
        if (eng::GameObject* made = eng::Instantiate(*fx, GetScene(), pos, rot)) {
            if (auto* hole = made->GetComponent<BulletHole>()) hole->TryAttachTo(col);
        }
    }
    if (!col) return;
    if (eng::Rigidbody* body = col->GetAttachedRigidbody()) {
        body->AddForceAtPosition(GetTransform().GetForward() * AddRigidForce, pos, eng::ForceMode::VelocityChange);
    }
}

void Projectile::MarkAsRaycastBullet() {
    _checkRaycast = true;
    StartRoutine(checkForRaycast());
}

eng::Routine Projectile::checkForRaycast() {
    while (GetGameObject().GetActiveInHierarchy() && GetEnabled() && _checkRaycast) {
        if (GetClock().TimeScale >= 1.0f) DoRayCastProjectile();
        co_await eng::EndOfFrame();
    }
}

void Projectile::DoRayCastProjectile() {
    eng::PhysicsWorld& world = eng::PhysicsWorld::Of(GetScene());
    const eng::Transform& self = GetTransform();
    eng::RaycastHit hit;
    if (world.Raycast(self.GetPosition(), self.GetForward(), hit, RaycastRange, ValidLayers,
                      eng::QueryTriggerInteraction::Ignore)) {
        eng::Collider* col = hit.Collider.Get();
        DoHitFX(hit.Point, eng::Quat::FromToRotation(eng::Vec3::Forward(), hit.Normal), col);
        // The round hits what the ray found as it would have by contact: once.
        if (col) damage(*col);
    }
    _checkRaycast = false;
    vanish();
}

void Projectile::Reflect(eng::TypeBuilder<Projectile>& t) {
    using C = Projectile;
    t.Field("HitFXTemplate", &C::HitFXTemplate)
        .Field("_checkRaycast", &C::_checkRaycast)
        .Field("Damage", &C::Damage)
        .Field("AddRigidForce", &C::AddRigidForce)
        .Field("ValidLayers", &C::ValidLayers)
        .Field("StickToObject", &C::StickToObject)
        .Field("MinForceHit", &C::MinForceHit)
        .Field("onDealtDamageEvent", &C::onDealtDamageEvent)
        .Method("MarkAsRaycastBullet", &C::MarkAsRaycastBullet);
}

} // namespace Orvo
