#pragma once
// Builds Bullet shapes from collider descriptions, with the object's scale baked in.

#include "platform/core/Vec3.h"
#include "platform/physics/ColliderShape.h"

#include <btBulletCollisionCommon.h>

#include <memory>

namespace eng::bullet {

struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshView;  // what a triangle mesh shape reads
    std::shared_ptr<const MeshGeometry> mesh;              // keeps the vertices the view points at
    float volume = 0.0f;                                   // weights the centre of mass of compounds
    float inner = 0.0f;                                    // radius of a sphere about its centre that it holds
    bool triangles = false;                                // a triangle mesh (static and kinematic only)
};

// `allowTriangles` false turns triangle meshes into their convex hull. A mesh collider without a mesh
// gets an empty shape.
BuiltShape BuildShape(const ColliderShape& desc, Vec3 scale, bool allowTriangles);

} // namespace eng::bullet
