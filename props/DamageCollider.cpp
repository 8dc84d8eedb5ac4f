/*
 * Filters collisions by impulse and passes the hard ones on as damage. OnCollisionEnter only
 * forwards to the virtual OnCollisionEvent, so a subclass can change the response there. One
 * contact hurts one side at most: the other object's Damageable if it has one, else the Damageable
 * cached by Start.
 */
#include "props/DamageCollider.h"

#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/GameObject.h"
#include "props/Damageable.h"

namespace Orvo {

void DamageCollider::Start() {
    if (!ColliderRigidbody) ColliderRigidbody = GetComponent<eng::Rigidbody>();
    thisDamageable = GetComponent<Damageable>();
}

void DamageCollider::OnCollisionEnter(const eng::Collision& collision) { OnCollisionEvent(collision); }

void DamageCollider::OnCollisionEvent(const eng::Collision& collision) {
    // Both readings are stored before the threshold test, so contacts too weak to hurt update them
    // too. With MinForce 0.1, an impulse of 0.05 stops at that test.
    LastDamageForce = collision.GetImpulse().Magnitude();
    LastRelativeVelocity = collision.GetRelativeVelocity().Magnitude();
    if (LastDamageForce < MinForce) return;
    if (auto* other = collision.GetGameObject().GetComponent<Damageable>()) {
        other->DealDamage(Damage);
    } else if (TakeCollisionDamage) {
        if (Damageable* self = thisDamageable.Get()) self->DealDamage(CollisionDamage);
    }
}

void DamageCollider::Reflect(eng::TypeBuilder<DamageCollider>& t) {
    using C = DamageCollider;
    t.Field("Damage", &C::Damage)
        .Field("ColliderRigidbody", &C::ColliderRigidbody)
        .Field("MinForce", &C::MinForce)
        .Field("LastRelativeVelocity", &C::LastRelativeVelocity)
        .Field("LastDamageForce", &C::LastDamageForce)
        .Field("TakeCollisionDamage", &C::TakeCollisionDamage)
        .Field("CollisionDamage", &C::CollisionDamage);
}

} // namespace Orvo
