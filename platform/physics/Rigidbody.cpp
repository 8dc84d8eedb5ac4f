#include "platform/physics/Rigidbody.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/bullet/BulletMath.h"
#include "platform/physics/bullet/BulletWorld.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"

#include <algorithm>

namespace eng {
namespace {

using bullet::ToBt;
using bullet::ToVec3;

// The entry once its Bullet body exists (built now when it is new), with the Rigidbody's current
// settings applied. A body made while notifications run is built after them.
bullet::BodyEntry* Built(bullet::BodyEntry* entry) {
    if (!entry) return nullptr;
    if (!entry->body) entry->world.Flush();
    if (!entry->body) return nullptr;
    entry->ApplySettings(entry->world.GetFixedStep());
    return entry;
}

// A dynamic body that forces act on.
bullet::BodyEntry* Pushable(bullet::BodyEntry* entry) {
    bullet::BodyEntry* e = Built(entry);
    return e && !e->IsKinematic() ? e : nullptr;
}

float MassOf(const Rigidbody& rb) { return std::max(rb.Mass, 1e-7f); }

} // namespace

Vec3 Rigidbody::GetVelocity() const {
    if (bullet::BodyEntry* e = Built(entry_)) return ToVec3(e->body->getLinearVelocity());
    return velocity_;
}

void Rigidbody::SetVelocity(Vec3 velocity) {
    velocity_ = velocity;
    if (bullet::BodyEntry* e = Pushable(entry_)) {
        e->body->setLinearVelocity(ToBt(velocity));
        e->body->activate(true);
    }
}

Vec3 Rigidbody::GetAngularVelocity() const {
    if (bullet::BodyEntry* e = Built(entry_)) return ToVec3(e->body->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 radiansPerSecond) {
    angularVelocity_ = radiansPerSecond;
    if (bullet::BodyEntry* e = Pushable(entry_)) {
        e->body->setAngularVelocity(ToBt(radiansPerSecond));
        e->body->activate(true);
    }
}

Vec3 Rigidbody::GetPosition() const {
    bullet::BodyEntry* e = Built(entry_);
    if (!e) return GetTransform().GetPosition();
    Vec3 p;
    Quat q;
    e->ObjectFromBody(e->body->getWorldTransform(), p, q);
    return p;
}

Quat Rigidbody::GetRotation() const {
    bullet::BodyEntry* e = Built(entry_);
    return e ? bullet::ToQuat(e->body->getWorldTransform().getRotation()) : GetTransform().GetRotation();
}

void Rigidbody::SetPosition(Vec3 position) {
    Transform& t = GetTransform();
    t.SetPosition(position);
    if (bullet::BodyEntry* e = Built(entry_)) {
        e->Teleport(position, t.GetRotation());
        e->poseVersion = t.GetPoseVersion();
    }
}

void Rigidbody::SetRotation(Quat rotation) {
    Transform& t = GetTransform();
    t.SetRotation(rotation);
    if (bullet::BodyEntry* e = Built(entry_)) {
        e->Teleport(t.GetPosition(), t.GetRotation());
        e->poseVersion = t.GetPoseVersion();
    }
}

Vec3 Rigidbody::GetWorldCenterOfMass() const {
    bullet::BodyEntry* e = Built(entry_);
    return e ? e->GetCenterOfMass() : GetTransform().GetPosition();
}

void Rigidbody::MovePosition(Vec3 position) {
    if (!entry_) {
        GetTransform().SetPosition(position);
        return;
    }
    entry_->moveToPosition = true;
    entry_->movePosition = position;
}

void Rigidbody::MoveRotation(Quat rotation) {
    if (!entry_) {
        GetTransform().SetRotation(rotation);
        return;
    }
    entry_->moveToRotation = true;
    entry_->moveRotation = rotation;
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    bullet::BodyEntry* e = Pushable(entry_);
    if (!e) {
        // Not built yet: instant changes wait in the velocity the body starts with.
        if (entry_ && !IsKinematic && mode == ForceMode::VelocityChange) velocity_ += force;
        if (entry_ && !IsKinematic && mode == ForceMode::Impulse) velocity_ += force / MassOf(*this);
        return;
    }
    btRigidBody& b = *e->body;
    switch (mode) {
    case ForceMode::Force: b.applyCentralForce(ToBt(force)); break;
    case ForceMode::Acceleration: b.applyCentralForce(ToBt(force * MassOf(*this))); break;
    case ForceMode::Impulse: b.applyCentralImpulse(ToBt(force)); break;
    case ForceMode::VelocityChange: b.applyCentralImpulse(ToBt(force * MassOf(*this))); break;
    }
    b.activate(true);
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    bullet::BodyEntry* e = Pushable(entry_);
    if (!e) return;
    btRigidBody& b = *e->body;
    btVector3 t = ToBt(torque);
    switch (mode) {
    case ForceMode::Force: b.applyTorque(t); break;
    case ForceMode::Acceleration: b.applyTorque(b.getInvInertiaTensorWorld().inverse() * t); break;
    case ForceMode::Impulse: b.applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange: b.setAngularVelocity(b.getAngularVelocity() + t * b.getAngularFactor()); break;
    }
    b.activate(true);
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode) {
    bullet::BodyEntry* e = Pushable(entry_);
    if (!e) return;
    btRigidBody& b = *e->body;
    btVector3 arm = ToBt(position) - b.getCenterOfMassPosition();
    switch (mode) {
    case ForceMode::Force: b.applyForce(ToBt(force), arm); break;
    case ForceMode::Acceleration: b.applyForce(ToBt(force * MassOf(*this)), arm); break;
    case ForceMode::Impulse: b.applyImpulse(ToBt(force), arm); break;
    case ForceMode::VelocityChange: b.applyImpulse(ToBt(force * MassOf(*this)), arm); break;
    }
    b.activate(true);
}

void Rigidbody::AddExplosionForce(float force, Vec3 position, float radius, float upwardsModifier, ForceMode mode) {
    bullet::BodyEntry* e = Pushable(entry_);
    if (!e) return;
    btVector3 lo, hi;
    e->body->getCollisionShape()->getAabb(e->body->getWorldTransform(), lo, hi);
    Vec3 nearest{std::clamp(position.x, lo.x(), hi.x()), std::clamp(position.y, lo.y(), hi.y()),
                 std::clamp(position.z, lo.z(), hi.z())};
    float distance = Vec3::Distance(position, nearest);
    if (radius > 0.0f && distance > radius) return;
    float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
    Vec3 source = position - Vec3(0.0f, upwardsModifier, 0.0f);
    Vec3 direction = (distance > 1e-6f ? nearest : e->GetCenterOfMass()) - source;
    direction = direction.Normalized();
    if (direction == Vec3::Zero()) direction = Vec3::Up();
    AddForceAtPosition(direction * (force * falloff), nearest, mode);
}

bool Rigidbody::IsSleeping() const {
    bullet::BodyEntry* e = Built(entry_);
    return e && e->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
    bullet::BodyEntry* e = Pushable(entry_);
    if (!e) return;
    e->body->setLinearVelocity(btVector3(0, 0, 0));
    e->body->setAngularVelocity(btVector3(0, 0, 0));
    e->body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (bullet::BodyEntry* e = Pushable(entry_)) e->body->activate(true);
}

void Rigidbody::OnEnable() { PhysicsWorld::Of(GetScene()).Backend().AddBody(*this); }

void Rigidbody::OnDisable() {
    if (PhysicsWorld* world = GetScene().GetSystem<PhysicsWorld>()) world->Backend().RemoveBody(*this);
}

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
    t.Field("Mass", &Rigidbody::Mass);
    t.Field("Drag", &Rigidbody::Drag);
    t.Field("AngularDrag", &Rigidbody::AngularDrag);
    t.Field("UseGravity", &Rigidbody::UseGravity);
    t.Field("IsKinematic", &Rigidbody::IsKinematic);
    t.Field("Interpolation", &Rigidbody::Interpolation);
    t.Field("CollisionDetectionMode", &Rigidbody::CollisionDetectionMode);
    t.Field("Constraints", &Rigidbody::Constraints);
    t.Property("Velocity", [](const Rigidbody& rb) { return rb.GetVelocity(); });
    t.Property("AngularVelocity", [](const Rigidbody& rb) { return rb.GetAngularVelocity(); });
}

} // namespace eng
