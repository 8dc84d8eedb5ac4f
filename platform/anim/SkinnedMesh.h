#pragma once
// Triangles whose vertices follow bones: positions and normals in the model's bind pose, and for
// each vertex up to four bones with weights that sum to one.

#include "platform/core/Vec3.h"

#include <array>
#include <cstdint>
#include <vector>

namespace eng {

struct SkinInfluence {
    std::array<std::uint16_t, 4> Bones{0, 0, 0, 0};
    std::array<float, 4> Weights{1.0f, 0.0f, 0.0f, 0.0f};
};

struct SkinnedMesh {
    std::vector<Vec3> Vertices;
    std::vector<Vec3> Normals;  // one per vertex
    std::vector<SkinInfluence> Influences;  // one per vertex
    std::vector<std::uint32_t> Triangles;   // three indices each, clockwise seen from outside
};

} // namespace eng
