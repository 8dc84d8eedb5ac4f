/*
 * Builds a fresh ColliderShape from the box's current Center and Size, and registers both fields
 * by name after the Collider base.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/reflect/TypeBuilder.h"

namespace eng {

ColliderShape BoxCollider::DescribeShape() const {
    ColliderShape s;
    s.ShapeKind = ColliderShape::Kind::Box;
    s.Center = Center;
    s.Size = Size;
    return s;
}

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) {
    t.Base<Collider>();
    t.Field("Center", &BoxCollider::Center);
    t.Field("Size", &BoxCollider::Size);
}

} // namespace eng
