#pragma once
// Triangle geometry: vertex positions with optional normals, texture coordinates, colours and bone
// weights, and one or more submeshes (index lists into the shared vertices). Front faces wind clockwise when seen from
// outside, as suits left-handed coordinates. Meshes are shared (std::shared_ptr); a renderer caches
// its GPU copy by id and re-uploads when the version changes, so call MarkChanged after editing.

#include "platform/core/Color.h"
#include "platform/core/Mat4.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// The built-in shapes, each one metre across, centred on the origin: a cube; a sphere; a capsule and
// a cylinder two metres tall along y; a plane in xz facing up; a quad in xy facing -z.
enum class PrimitiveMesh { Cube, Sphere, Capsule, Cylinder, Plane, Quad };

class Mesh;

// One part of a mesh combine: a submesh of a mesh, placed by a matrix.
struct CombineInstance {
    std::shared_ptr<const Mesh> SourceMesh;
    int SubMeshIndex = 0;
    Mat4 Transform;
};

// The bones a vertex of a skinned mesh follows: up to four, with weights that sum to one. The bones
// are indices into the bone palette a skinned draw carries.
struct BoneWeight {
    std::array<std::uint16_t, 4> Bones{0, 0, 0, 0};
    std::array<float, 4> Weights{1.0f, 0.0f, 0.0f, 0.0f};
};

struct Bounds {
    Vec3 Min;
    Vec3 Max;
    Vec3 GetCenter() const { return (Min + Max) * 0.5f; }
    Vec3 GetSize() const { return Max - Min; }
};

class Mesh {
public:
    Mesh();
    explicit Mesh(std::string name);
    // A copy is a new mesh with the same content (its own id, not a built-in shape).
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    // A process-wide shared instance of a built-in shape; do not edit it (copy it first).
    static std::shared_ptr<const Mesh> GetPrimitive(PrimitiveMesh shape);
    // A new mesh of a built-in shape.
    static std::shared_ptr<Mesh> CreatePrimitive(PrimitiveMesh shape);

    std::string Name;
    std::vector<Vec3> Vertices;
    std::vector<Vec3> Normals;   // empty, or one per vertex
    std::vector<Vec2> UV;        // empty, or one per vertex
    std::vector<Color32> Colors; // empty, or one per vertex
    // Empty, or one per vertex: the mesh is skinned, drawn in its bind pose moved by a bone palette.
    std::vector<BoneWeight> BoneWeights;

    int GetSubMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    // Triangles of one submesh, three indices each.
    const std::vector<std::uint32_t>& GetTriangles(int subMesh = 0) const;
    void SetTriangles(std::vector<std::uint32_t> triangles, int subMesh = 0);
    std::size_t GetIndexCount() const;

    // Face-weighted vertex normals from the triangles.
    void RecalculateNormals();
    // The box around the vertices, computed once per version (after MarkChanged) and kept.
    Bounds GetBounds() const;

    // Replaces this mesh's content with the instances', each transformed by its matrix (when
    // useMatrices), into one submesh (mergeSubMeshes) or one submesh per instance. Normals follow
    // the matrices; a mirroring matrix keeps faces facing out. The result has no bone weights: the
    // combined geometry stays where the matrices put it.
    void CombineMeshes(const std::vector<CombineInstance>& instances, bool mergeSubMeshes = true, bool useMatrices = true);

    // Unique for the life of the process; with GetVersion it keys cached GPU copies.
    std::uint64_t GetId() const { return id_; }
    std::uint64_t GetVersion() const { return version_; }
    void MarkChanged() { ++version_; }
    // Set on the built-in shared shapes.
    bool IsPrimitive() const { return primitive_; }
    PrimitiveMesh GetPrimitiveShape() const { return shape_; }

private:
    std::vector<std::vector<std::uint32_t>> subMeshes_;
    std::uint64_t id_;
    std::uint64_t version_ = 1;
    mutable Bounds bounds_;
    mutable std::uint64_t boundsVersion_ = 0;  // the version bounds_ were computed for; 0: none yet
    bool primitive_ = false;
    PrimitiveMesh shape_ = PrimitiveMesh::Cube;
};

} // namespace eng
