/*
 * Copies the capsule's current fields into a ColliderShape as they stand, without fitting Height
 * to Radius here, and registers the same four fields by name after the Collider base.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/reflect/TypeBuilder.h"

namespace eng {

ColliderShape CapsuleCollider::DescribeShape() const {
    ColliderShape s;
    s.ShapeKind = ColliderShape::Kind::Capsule;
    s.Center = Center;
    s.Radius = Radius;
    s.Height = Height;
    s.Direction = Direction;
    return s;
}

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& t) {
    t.Base<Collider>();
    t.Field("Center", &CapsuleCollider::Center);
    t.Field("Radius", &CapsuleCollider::Radius);
    t.Field("Height", &CapsuleCollider::Height);
    t.Field("Direction", &CapsuleCollider::Direction);
}

} // namespace eng
