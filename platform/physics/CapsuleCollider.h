#pragma once
// A capsule collider: Height end to end (at least 2 × Radius) along a local axis (Direction 0 = x,
// 1 = y, 2 = z), around Center.

#include "platform/physics/Collider.h"

namespace eng {

class CapsuleCollider : public Collider {
public:
    Vec3 Center;
    float Radius = 0.5f;
    float Height = 2.0f;
    int Direction = 1;

    ColliderShape DescribeShape() const override;
    static void Reflect(TypeBuilder<CapsuleCollider>& t);
};

} // namespace eng
