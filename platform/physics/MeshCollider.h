#pragma once
// A collider made from a triangle mesh: its convex hull (Convex) or the triangles themselves. Triangle
// meshes serve static colliders and kinematic bodies; on a dynamic body the convex hull is used, with a
// warning. The mesh is shared, not copied; set it before the collider is enabled or at any time after.

#include "platform/physics/Collider.h"

#include <memory>

namespace eng {

class MeshCollider : public Collider {
public:
    std::shared_ptr<const MeshGeometry> Mesh;
    bool Convex = false;

    ColliderShape DescribeShape() const override;
    static void Reflect(TypeBuilder<MeshCollider>& t);
};

} // namespace eng
