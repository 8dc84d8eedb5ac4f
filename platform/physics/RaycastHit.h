#pragma once
// One hit of a ray or sphere cast.

#include "platform/core/Vec3.h"
#include "platform/physics/Collider.h"

namespace eng {

struct RaycastHit {
    Vec3 Point;                     // where the ray (or the sphere) touched, world space
    Vec3 Normal;                    // surface normal there, unit
    float Distance = 0.0f;          // along the cast from its origin
    Ref<eng::Collider> Collider;    // reads null once that collider is destroyed

    // The hit collider's rigid body, or nullptr.
    Rigidbody* GetRigidbody() const;
    // The hit body's transform when it has a body, else the collider's; nullptr without a collider.
    Transform* GetTransform() const;
};

} // namespace eng
