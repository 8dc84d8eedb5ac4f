/*
 * Describes the collider as a sphere from Center and Radius exactly as set, with no scale applied
 * here, and registers both fields for reflection.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/reflect/TypeBuilder.h"

namespace eng {

ColliderShape SphereCollider::DescribeShape() const {
    ColliderShape s;
    s.ShapeKind = ColliderShape::Kind::Sphere;
    s.Center = Center;
    s.Radius = Radius;
    return s;
}

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) {
    t.Base<Collider>();
    t.Field("Center", &SphereCollider::Center);
    t.Field("Radius", &SphereCollider::Radius);
}

} // namespace eng
