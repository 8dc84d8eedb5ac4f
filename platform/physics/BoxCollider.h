#pragma once
// A box collider: Size edge lengths around Center, in the object's local axes.

#include "platform/physics/Collider.h"

namespace eng {

class BoxCollider : public Collider {
public:
    Vec3 Center;
    Vec3 Size = Vec3::One();

    ColliderShape DescribeShape() const override;
    static void Reflect(TypeBuilder<BoxCollider>& t);
};

} // namespace eng
