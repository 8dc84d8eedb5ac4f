/*
 * Ties a collider's callbacks to the physics backend: enabling adds it, disabling removes it, and
 * a new parent reattaches it while it is in the world.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/bullet/BulletWorld.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"

namespace eng {

Collider::~Collider() {
    // Spares colliders without ignored pairs the world lookup.
    if (ignoredPairs_ == 0) return;
    if (PhysicsWorld* world = GetScene().GetSystem<PhysicsWorld>()) world->Backend().Rules().ForgetIgnores(*this);
}

Rigidbody* Collider::GetAttachedRigidbody() const {
    // Either link can be null: entry_ out of the world, body for a static collider.
    return entry_ && entry_->body ? &entry_->body->rigidbody : nullptr;
}

void Collider::OnEnable() { PhysicsWorld::Of(GetScene()).Backend().AddCollider(*this); }

void Collider::OnDisable() {
    // With no PhysicsWorld in the scene there is nothing to be removed from.
    if (PhysicsWorld* world = GetScene().GetSystem<PhysicsWorld>()) world->Backend().RemoveCollider(*this);
}

void Collider::OnTransformParentChanged() {
    if (!entry_) return;
    if (PhysicsWorld* world = GetScene().GetSystem<PhysicsWorld>()) world->Backend().ReattachCollider(*this);
}

void Collider::Reflect(TypeBuilder<Collider>& t) {
    t.Field("IsTrigger", &Collider::IsTrigger);
    t.Field("Material", &Collider::Material);
}

} // namespace eng
