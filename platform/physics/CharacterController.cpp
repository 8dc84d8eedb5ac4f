/*
 * Moves an upright capsule by asking the Bullet backend how far it can travel, then carries the
 * result over to the transform, the collision object and the stored flags and velocity.
 */
#include "platform/physics/CharacterController.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/bullet/BulletWorld.h"
#include "platform/physics/bullet/CapsuleMover.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"

namespace eng {

CollisionFlags CharacterController::Move(Vec3 motion) {
    // Read before flags_ is cleared, since IsGrounded() looks at the flags left by the previous
    // Move.
    const bool wasGrounded = IsGrounded();
    // Cleared up front so that the early returns below report no contact and no velocity.
    flags_ = CollisionFlags::None;
    velocity_ = Vec3::Zero();
    PhysicsWorld* world = entry_ ? GetScene().GetSystem<PhysicsWorld>() : nullptr;
    if (!world || !IsActiveAndEnabled()) return flags_;
    bullet::BulletWorld& backend = world->Backend();
    backend.Flush();
    if (!entry_->HasObject()) return flags_;
    Vec3 start;
    Quat rotation;
    entry_->ShapePose(start, rotation);
    bullet::CapsuleMove move = bullet::MoveCapsule(backend, *entry_, *this, start, motion, wasGrounded);
    Transform& t = GetTransform();
    // Adds the displacement, not the capsule's position, because its centre may lie off the
    // object's origin: from (0, 1, 0) to (0, 1, 2) shifts the transform by (0, 0, 2).
    t.SetPosition(t.GetPosition() + (move.position - start));
    entry_->SyncObjectPose();
    flags_ = move.flags;
    float dt = GetClock().DeltaTime;
    // A frame time of 0 gives zero velocity instead of a division by zero; 0.1 m in 0.02 s gives 5
    // m/s.
    velocity_ = dt > 0.0f ? (move.position - start) / dt : Vec3::Zero();
    return flags_;
}

ColliderShape CharacterController::DescribeShape() const {
    ColliderShape s;
    s.ShapeKind = ColliderShape::Kind::Capsule;
    s.Center = Center;
    s.Radius = Radius;
    s.Height = Height;
    s.Direction = 1;
    s.Upright = true;
    return s;
}

void CharacterController::Reflect(TypeBuilder<CharacterController>& t) {
    t.Base<Collider>();
    t.Field("Height", &CharacterController::Height);
    t.Field("Radius", &CharacterController::Radius);
    t.Field("Center", &CharacterController::Center);
    t.Field("SkinWidth", &CharacterController::SkinWidth);
    t.Field("StepOffset", &CharacterController::StepOffset);
    t.Field("SlopeLimit", &CharacterController::SlopeLimit);
}

} // namespace eng
