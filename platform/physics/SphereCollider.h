#pragma once
// A sphere collider of Radius around Center. Under a non-uniform scale the largest axis scale applies.

#include "platform/physics/Collider.h"

namespace eng {

class SphereCollider : public Collider {
public:
    Vec3 Center;
    float Radius = 0.5f;

    ColliderShape DescribeShape() const override;
    static void Reflect(TypeBuilder<SphereCollider>& t);
};

} // namespace eng
