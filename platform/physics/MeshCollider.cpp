/*
 * Describes a mesh collider's geometry and registers its fields.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/reflect/TypeBuilder.h"

namespace eng {

ColliderShape MeshCollider::DescribeShape() const {
    ColliderShape s;
    s.ShapeKind = Convex ? ColliderShape::Kind::ConvexMesh : ColliderShape::Kind::TriangleMesh;
    // Shares ownership of the mesh, and passes a null Mesh on as it is.
    s.Mesh = Mesh;
    return s;
}

void MeshCollider::Reflect(TypeBuilder<MeshCollider>& t) {
    t.Base<Collider>();
    t.Field("Convex", &MeshCollider::Convex);
}

} // namespace eng
