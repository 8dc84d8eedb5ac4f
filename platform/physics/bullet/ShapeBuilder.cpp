/*
 * Turns a collider description into a Bullet shape plus the figures that go with it. BuildShape
 * makes the scale positive, which the helpers rely on, and picks one helper by kind; meshes are
 * checked first and become a triangle mesh, a hull or an empty shape. A triangle mesh shape reads
 * its vertices and indices in place, so the returned BuiltShape has to live as long as the shape
 * is used.
 */
#include "platform/physics/bullet/ShapeBuilder.h"

#include "platform/physics/bullet/BulletMath.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <algorithm>
#include <cmath>

namespace eng::bullet {
namespace {

// Smallest half extent or radius, so that a zero size or scale still gives a shape with some
// thickness.
constexpr float kMinExtent = 1e-4f;
constexpr float kPi = 3.14159265f;

Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

BuiltShape Box(const ColliderShape& d, Vec3 scale) {
    Vec3 half = Vec3::Scale(Abs(d.Size), scale) * 0.5f;
    half = {std::max(half.x, kMinExtent), std::max(half.y, kMinExtent), std::max(half.z, kMinExtent)};
    BuiltShape out;
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    // Bullet rounds boxes by their margin; keep it well inside thin boxes.
    float smallest = std::min({half.x, half.y, half.z});
    // A half extent of 0.05 gives a margin of 0.01; from 0.2 upwards the cap of 0.04 holds.
    box->setMargin(std::min(0.04f, smallest * 0.2f));
    out.shape = std::move(box);
    out.volume = 8.0f * half.x * half.y * half.z;
    out.inner = smallest;
    return out;
}

BuiltShape Sphere(const ColliderShape& d, Vec3 scale) {
    // A sphere cannot be stretched, so the largest axis decides: radius 0.5 at scale (1, 2, 1)
    // becomes 1.
    float r = std::max(std::fabs(d.Radius) * std::max({scale.x, scale.y, scale.z}), kMinExtent);
    BuiltShape out;
    out.shape = std::make_unique<btSphereShape>(r);
    out.volume = 4.0f / 3.0f * kPi * r * r * r;
    out.inner = r;
    return out;
}

BuiltShape Capsule(const ColliderShape& d, Vec3 scale) {
    // The clamp also keeps the index into the scale within its three components.
    int axis = std::clamp(d.Direction, 0, 2);
    float axisScale = scale[axis];
    float radialScale = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    float r = std::max(std::fabs(d.Radius) * radialScale, kMinExtent);
    // Height counts the caps, while Bullet takes only the length between their centres: radius 0.5
    // and height 2 leave a cylinder of 1. A height below the diameter is raised to it, which
    // leaves a cylinder of 0, a sphere.
    float height = std::max(std::fabs(d.Height) * axisScale, 2.0f * r);
    float cylinder = height - 2.0f * r;
    BuiltShape out;
    if (axis == 0) {
        out.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
    } else if (axis == 2) {
        out.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
    } else {
        out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
    }
    // The cylinder plus the two caps, which together make one sphere.
    out.volume = kPi * r * r * (cylinder + 4.0f / 3.0f * r);
    out.inner = r;
    return out;
}

BuiltShape Hull(const MeshGeometry& mesh, Vec3 scale) {
    auto hull = std::make_unique<btConvexHullShape>();
    // False puts off the bounds update for each point; the single recalculation after the loop has
    // to happen before getAabb is asked.
    for (const Vec3& v : mesh.Vertices) hull->addPoint(ToBt(Vec3::Scale(v, scale)), false);
    hull->recalcLocalAabb();
    hull->setMargin(0.01f);
    btVector3 lo, hi;
    hull->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 size = hi - lo;
    BuiltShape out;
    out.shape = std::move(hull);
    // The volume of the bounds, which is more than the hull itself fills, so a pointed hull weighs
    // more in a compound than its true volume would.
    out.volume = size.x() * size.y() * size.z();
    // A hull is taken to be as thick about its centre as its bounds are thin (a plate, a rod).
    out.inner = 0.5f * std::min({size.x(), size.y(), size.z()});
    return out;
}

BuiltShape Triangles(std::shared_ptr<const MeshGeometry> mesh, Vec3 scale) {
    BuiltShape out;
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(mesh->TriangleCount());
    // These pointers go into the mesh's own arrays without a copy. Moving the shared pointer into
    // the result later leaves the arrays where they are.
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->Indices.data());
    part.m_triangleIndexStride = 3 * static_cast<int>(sizeof(std::uint32_t));
    part.m_numVertices = static_cast<int>(mesh->Vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->Vertices.data());
    part.m_vertexStride = static_cast<int>(sizeof(Vec3));
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    out.meshView = std::make_unique<btTriangleIndexVertexArray>();
    out.meshView->addIndexedMesh(part, PHY_INTEGER);
    // Set before the shape is made, because its constructor builds the tree from the scaled
    // vertices.
    out.meshView->setScaling(ToBt(scale));
    out.shape = std::make_unique<btBvhTriangleMeshShape>(out.meshView.get(), true);
    out.mesh = std::move(mesh);
    // Volume and inner radius stay 0 for a triangle mesh.
    out.triangles = true;
    return out;
}

} // namespace

BuiltShape BuildShape(const ColliderShape& desc, Vec3 scale, bool allowTriangles) {
    // Only the size of the scale counts: (-2, 1, 1) builds the same shape as (2, 1, 1).
    scale = Abs(scale);
    switch (desc.ShapeKind) {
    case ColliderShape::Kind::Box: return Box(desc, scale);
    case ColliderShape::Kind::Sphere: return Sphere(desc, scale);
    case ColliderShape::Kind::Capsule: return Capsule(desc, scale);
    case ColliderShape::Kind::ConvexMesh:
    case ColliderShape::Kind::TriangleMesh: break;
    }
    if (!desc.Mesh || desc.Mesh->Vertices.empty() || desc.Mesh->TriangleCount() == 0) {
        BuiltShape out;
        out.shape = std::make_unique<btEmptyShape>();
        return out;
    }
    const std::size_t vertexCount = desc.Mesh->Vertices.size();
    // Bullet would follow an index past the last vertex out of the array. The hull reads vertices
    // only, so a mesh with such an index can still become one.
    const bool indicesValid = std::all_of(desc.Mesh->Indices.begin(), desc.Mesh->Indices.end(),
                                          [&](std::uint32_t i) { return i < vertexCount; });
    if (desc.ShapeKind == ColliderShape::Kind::TriangleMesh && allowTriangles && indicesValid) {
        return Triangles(desc.Mesh, scale);
    }
    return Hull(*desc.Mesh, scale);
}

} // namespace eng::bullet
