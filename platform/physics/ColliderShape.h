#pragma once
// The geometry a collider asks the backend for, in the collider object's local space (before the
// object's scale). Colliders describe themselves with it; the world rebuilds a shape when it changes.

#include "platform/core/MeshGeometry.h"
#include "platform/core/Vec3.h"

#include <memory>

namespace eng {

struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, ConvexMesh, TriangleMesh };

    Kind ShapeKind = Kind::Box;
    Vec3 Center;                       // offset from the object's origin
    Vec3 Size = Vec3::One();           // box edge lengths
    float Radius = 0.5f;               // sphere and capsule
    float Height = 2.0f;               // capsule, end to end
    int Direction = 1;                 // capsule axis: 0 = x, 1 = y, 2 = z
    bool Upright = false;              // capsule stays aligned with world y whatever the object's rotation
    std::shared_ptr<const MeshGeometry> Mesh;

    bool operator==(const ColliderShape&) const = default;
};

} // namespace eng
