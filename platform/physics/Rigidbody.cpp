/*
 * Passes a rigid body's operations on to its Bullet body, and falls back to stored velocities or
 * the object's transform while there is none. Operations that need the body go through Built,
 * which builds a pending one and applies changed settings, or through Pushable, which also turns
 * kinematic bodies away. OnEnable enters the body in the scene's world and OnDisable takes it out
 * again.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/bullet/BulletWorld.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"

#include <algorithm>

namespace eng {
namespace {

// The entry once its Bullet body exists (built now when it is new), with the Rigidbody's current
// settings applied. A body made while notifications run is built after them.
bullet::BodyEntry* Built(bullet::BodyEntry* entry) {
    if (!entry) return nullptr;
    if (!entry->IsBuilt()) entry->world.Flush();
    // Flush can return without having built this entry, so it is checked again; callers take
    // nullptr as having no body yet.
    if (!entry->IsBuilt()) return nullptr;
    // Settings go in before the operation, so a Mass or IsKinematic assigned just before AddForce
    // already counts for that push.
    entry->ApplySettings(entry->world.GetFixedStep());
    return entry;
}

// A dynamic body that forces act on.
bullet::BodyEntry* Pushable(bullet::BodyEntry* entry) {
    bullet::BodyEntry* e = Built(entry);
    return e && !e->IsKinematic() ? e : nullptr;
}

// The same floor as in BodyEntry::ApplySettings, so both work with one mass and a Mass of 0 does
// not divide by zero.
float MassOf(const Rigidbody& rb) { return std::max(rb.Mass, 1e-7f); }

} // namespace

Vec3 Rigidbody::GetVelocity() const {
    if (bullet::BodyEntry* e = Built(entry_)) return e->GetLinearVelocity();
    return velocity_;
}

void Rigidbody::SetVelocity(Vec3 velocity) {
    // Stored whether or not a body takes it, since the getter returns this copy while no body is
    // built.
    velocity_ = velocity;
    if (bullet::BodyEntry* e = Pushable(entry_)) e->SetLinearVelocity(velocity);
}

Vec3 Rigidbody::GetAngularVelocity() const {
    if (bullet::BodyEntry* e = Built(entry_)) return e->GetAngularVelocity();
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 radiansPerSecond) {
    angularVelocity_ = radiansPerSecond;
    if (bullet::BodyEntry* e = Pushable(entry_)) e->SetAngularVelocity(radiansPerSecond);
}

Vec3 Rigidbody::GetPosition() const {
    bullet::BodyEntry* e = Built(entry_);
    if (!e) return GetTransform().GetPosition();
    Vec3 p;
    Quat q;
    e->GetObjectPose(p, q);
    return p;
}

Quat Rigidbody::GetRotation() const {
    bullet::BodyEntry* e = Built(entry_);
    if (!e) return GetTransform().GetRotation();
    Vec3 p;
    Quat q;
    e->GetObjectPose(p, q);
    return q;
}

void Rigidbody::TeleportTo(Vec3 position, Quat rotation) {
    if (bullet::BodyEntry* e = Built(entry_)) {
        e->Teleport(position, rotation);
        // Read after the callers have written the transform, so the entry holds the version of the
        // pose just set and need not take it for a later move. Writing the transform after this
        // call would leave the stored version behind.
        e->poseVersion = GetTransform().GetPoseVersion();
    }
}

void Rigidbody::SetPosition(Vec3 position) {
    Transform& t = GetTransform();
    t.SetPosition(position);
    TeleportTo(position, t.GetRotation());
}

void Rigidbody::SetRotation(Quat rotation) {
    Transform& t = GetTransform();
    t.SetRotation(rotation);
    TeleportTo(t.GetPosition(), t.GetRotation());
}

Vec3 Rigidbody::GetWorldCenterOfMass() const {
    bullet::BodyEntry* e = Built(entry_);
    return e ? e->GetCenterOfMass() : GetTransform().GetPosition();
}

void Rigidbody::MovePosition(Vec3 position) {
    // Without an entry no step would carry out the move, so the transform is set directly.
    // Otherwise the target is only noted, and a second call before the step replaces the first.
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
    // Has its own flag beside the one for position, so either target can be given alone.
    entry_->moveToRotation = true;
    entry_->moveRotation = rotation;
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    bullet::BodyEntry* e = Pushable(entry_);
    if (!e) {
        // Not built yet: instant changes wait in the velocity the body starts with.
        if (entry_ && !IsKinematic && mode == ForceMode::VelocityChange) velocity_ += force;
        // An impulse of 10 N·s on 2 kg adds 5 m/s. Force and Acceleration are dropped in this
        // state.
        if (entry_ && !IsKinematic && mode == ForceMode::Impulse) velocity_ += force / MassOf(*this);
        return;
    }
    e->AddForce(force, mode, MassOf(*this));
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    // Has no effect without a built dynamic body; nothing is stored for later as in AddForce.
    if (bullet::BodyEntry* e = Pushable(entry_)) e->AddTorque(torque, mode);
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode) {
    if (bullet::BodyEntry* e = Pushable(entry_)) e->AddForceAtPosition(force, position, mode, MassOf(*this));
}

void Rigidbody::AddExplosionForce(float force, Vec3 position, float radius, float upwardsModifier, ForceMode mode) {
    bullet::BodyEntry* e = Pushable(entry_);
    if (!e) return;
    Vec3 lo, hi;
    e->GetBounds(lo, hi);
    // Clamping to the bounding box gives the nearest point of the box, which may lie off the shape
    // itself. A position inside the box is its own nearest point, at distance 0.
    Vec3 nearest{std::clamp(position.x, lo.x, hi.x), std::clamp(position.y, lo.y, hi.y), std::clamp(position.z, lo.z, hi.z)};
    float distance = Vec3::Distance(position, nearest);
    if (radius > 0.0f && distance > radius) return;
    // With radius 10 a distance of 4 gives 0.6 and a distance of 10 gives 0; without a positive
    // radius the force stays whole.
    float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
    // Lowering the source only tilts the push, as distance and falloff already come from the real
    // position. With a modifier of 1 and the nearest point 2 m along x, the direction is (2, 1, 0)
    // before normalising.
    Vec3 source = position - Vec3(0.0f, upwardsModifier, 0.0f);
    // Inside the box the nearest point equals the position and gives no direction, so the centre
    // of mass is used instead. If that leaves a zero vector too, the push goes straight up.
    Vec3 direction = (distance > 1e-6f ? nearest : e->GetCenterOfMass()) - source;
    direction = direction.Normalized();
    if (direction == Vec3::Zero()) direction = Vec3::Up();
    // Applied at the nearest point rather than the centre of mass, so the push can also turn the
    // body.
    AddForceAtPosition(direction * (force * falloff), nearest, mode);
}

bool Rigidbody::IsSleeping() const {
    bullet::BodyEntry* e = Built(entry_);
    // False for a body that is not built, and for a kinematic one, which ApplySettings keeps from
    // falling asleep.
    return e && e->IsSleeping();
}

void Rigidbody::Sleep() {
    if (bullet::BodyEntry* e = Pushable(entry_)) e->Sleep();
}

void Rigidbody::WakeUp() {
    if (bullet::BodyEntry* e = Pushable(entry_)) e->WakeUp();
}

void Rigidbody::OnEnable() { PhysicsWorld::Of(GetScene()).Backend().AddBody(*this); }

void Rigidbody::OnDisable() {
    // Uses GetSystem rather than Of, so that disabling a body does not add a world just to leave
    // it.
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
    t.Field("MaxAngularVelocity", &Rigidbody::MaxAngularVelocity);
    t.Property("Velocity", [](const Rigidbody& rb) { return rb.GetVelocity(); });
    t.Property("AngularVelocity", [](const Rigidbody& rb) { return rb.GetAngularVelocity(); });
}

} // namespace eng
