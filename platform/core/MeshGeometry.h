#pragma once
// Triangle mesh data shared by renderers and mesh colliders: vertex positions in the mesh's local
// space and three vertex indices per triangle.

#include "platform/core/Vec3.h"

#include <cstdint>
#include <vector>

namespace eng {

struct MeshGeometry {
    std::vector<Vec3> Vertices;
    std::vector<std::uint32_t> Indices;  // three per triangle

    std::size_t TriangleCount() const { return Indices.size() / 3; }
};

} // namespace eng
