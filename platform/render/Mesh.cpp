/*
 * Builds, edits and combines triangle meshes. The built-in shapes are made by ShapeBuilder, which
 * writes vertices straight into the mesh, collects indices on the side and hands them over in
 * Finish through SetTriangles. Methods that change content end in MarkChanged; the raised version
 * makes GetBounds recompute its box and tells holders of cached copies that theirs are stale. Code
 * that edits the public vertex vectors directly has to call MarkChanged itself. Vertices must be
 * in place before SetTriangles, which checks indices against them.
 */
#include "platform/render/Mesh.h"

#include "platform/render/ResourceId.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace eng {
namespace {

// A ring has 33 vertices for its 32 segments, because the seam is stored twice.
constexpr int kRoundSegments = 32;  // around the y axis
constexpr int kSphereRings = 16;    // pole to pole

// Builds a shape from vertices with outward normals; triangles are turned to face out.
class ShapeBuilder {
public:
    explicit ShapeBuilder(Mesh& mesh) : mesh_(mesh) {}

    std::uint32_t Vertex(Vec3 p, Vec3 n, Vec2 uv) {
        mesh_.Vertices.push_back(p);
        mesh_.Normals.push_back(n);
        mesh_.UV.push_back(uv);
        return static_cast<std::uint32_t>(mesh_.Vertices.size() - 1);
    }

    // A triangle facing the way its vertices' normals point.
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const auto& v = mesh_.Vertices;
        // With clockwise front faces in left-handed coordinates this product points out of the
        // front: a = (0, 0, 0), b = (0, 0, 1), c = (1, 0, 0) gives (0, 1, 0), and seen from above
        // the three run clockwise.
        Vec3 face = Vec3::Cross(v[b] - v[a], v[c] - v[a]);
        if (face.SqrMagnitude() < 1e-14f) return;  // degenerate (at a pole)
        Vec3 outward = mesh_.Normals[a] + mesh_.Normals[b] + mesh_.Normals[c];
        // Exchanging two corners reverses the winding, so callers may pass corners in either
        // direction as long as the normals are right.
        if (Vec3::Dot(face, outward) < 0.0f) std::swap(b, c);
        triangles_.insert(triangles_.end(), {a, b, c});
    }

    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        // The corners must go around the quad in order, as it is split along a-c. Each half is
        // tested separately, so where two corners meet at a pole one half is dropped and the other
        // kept.
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // A flat rectangle centred at `center`, spanning ±u and ±v, facing `normal`.
    void Face(Vec3 center, Vec3 normal, Vec3 u, Vec3 v) {
        // u and v are half extents: the rectangle is twice as long as each. Texture coordinates
        // grow along u and v, from (0, 0) at this corner.
        std::uint32_t a = Vertex(center - u - v, normal, {0, 0});
        std::uint32_t b = Vertex(center + u - v, normal, {1, 0});
        std::uint32_t c = Vertex(center + u + v, normal, {1, 1});
        std::uint32_t d = Vertex(center - u + v, normal, {0, 1});
        Quad(a, b, c, d);
    }

    // A surface of revolution about y through the profile points (radius, height, normal in the
    // radius-height plane), from bottom to top.
    void Revolve(const std::vector<std::array<float, 4>>& profile) {
        // Indices are offset by the vertices already present, so several parts can be built into
        // one mesh. The profile needs at least two rows, since the texture coordinate divides by
        // rows - 1.
        const auto first = static_cast<std::uint32_t>(mesh_.Vertices.size());
        const auto rows = static_cast<std::uint32_t>(profile.size());
        for (std::uint32_t row = 0; row < rows; ++row) {
            const auto& [radius, height, nr, ny] = profile[row];
            // Runs up to and including the last segment: that column lies where the first does but
            // has texture coordinate 1 instead of 0, so the texture closes without running
            // backwards across the final strip.
            for (int s = 0; s <= kRoundSegments; ++s) {
                float angle = 2.0f * Mathf::Pi * static_cast<float>(s) / kRoundSegments;
                float x = std::sin(angle);
                float z = std::cos(angle);
                Vertex({x * radius, height, z * radius}, Vec3{x * nr, ny, z * nr}.Normalized(),
                       {static_cast<float>(s) / kRoundSegments, static_cast<float>(row) / static_cast<float>(rows - 1)});
            }
        }
        const std::uint32_t stride = kRoundSegments + 1;
        for (std::uint32_t row = 0; row + 1 < rows; ++row) {
            for (std::uint32_t s = 0; s < kRoundSegments; ++s) {
                // The lower left corner of a cell; adding stride moves one row up. With first = 0,
                // row 1 and s = 2 the corners are 35, 36, 69 and 68.
                std::uint32_t a = first + row * stride + s;
                Quad(a, a + 1, a + 1 + stride, a + stride);
            }
        }
    }

    // A flat disc at height y facing up (ny = 1) or down (ny = -1).
    void Disc(float y, float radius, float ny) {
        // The disc has its own rim vertices with flat normals rather than sharing those of a
        // cylinder's side, which keeps the edge between them sharp.
        std::uint32_t center = Vertex({0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
        std::uint32_t previous = 0;
        for (int s = 0; s <= kRoundSegments; ++s) {
            float angle = 2.0f * Mathf::Pi * static_cast<float>(s) / kRoundSegments;
            float x = std::sin(angle);
            float z = std::cos(angle);
            std::uint32_t current = Vertex({x * radius, y, z * radius}, {0, ny, 0}, {0.5f + x * 0.5f, 0.5f + z * 0.5f});
            // The first rim point has no predecessor, so 33 points make a fan of 32 triangles.
            if (s > 0) Triangle(center, previous, current);
            previous = current;
        }
    }

    // Call once, after the last part: the index list is moved out, and SetTriangles replaces the
    // whole first submesh.
    void Finish() { mesh_.SetTriangles(std::move(triangles_)); }

private:
    Mesh& mesh_;
    std::vector<std::uint32_t> triangles_;
};

// Profile rows of a hemisphere of radius r centred at height `center`, from its equator towards the
// pole in direction `up` (1 or -1), equator excluded when `skipEquator`.
void HemisphereProfile(std::vector<std::array<float, 4>>& rows, float r, float center, float up, bool skipEquator) {
    // Eight steps give nine rows, or eight without the equator. The last has an angle of 90
    // degrees, where the radius is zero up to rounding and the height is center + up * r.
    const int steps = kSphereRings / 2;
    for (int i = skipEquator ? 1 : 0; i <= steps; ++i) {
        float angle = 0.5f * Mathf::Pi * static_cast<float>(i) / steps;
        float c = std::cos(angle);
        float s = std::sin(angle);
        rows.push_back({r * c, center + up * r * s, c, up * s});
    }
}

void BuildPrimitive(Mesh& mesh, PrimitiveMesh shape) {
    ShapeBuilder b(mesh);
    switch (shape) {
    case PrimitiveMesh::Cube:
        // For each face, u points right and v points up as seen from outside, so textures are not
        // mirrored.
        b.Face({0.5f, 0, 0}, {1, 0, 0}, {0, 0, 0.5f}, {0, 0.5f, 0});
        b.Face({-0.5f, 0, 0}, {-1, 0, 0}, {0, 0, -0.5f}, {0, 0.5f, 0});
        b.Face({0, 0.5f, 0}, {0, 1, 0}, {0.5f, 0, 0}, {0, 0, 0.5f});
        b.Face({0, -0.5f, 0}, {0, -1, 0}, {0.5f, 0, 0}, {0, 0, -0.5f});
        b.Face({0, 0, 0.5f}, {0, 0, 1}, {-0.5f, 0, 0}, {0, 0.5f, 0});
        b.Face({0, 0, -0.5f}, {0, 0, -1}, {0.5f, 0, 0}, {0, 0.5f, 0});
        break;
    case PrimitiveMesh::Sphere: {
        std::vector<std::array<float, 4>> rows;
        std::vector<std::array<float, 4>> lower;
        // The lower half is generated from equator to pole and then reversed, because Revolve
        // wants rows from bottom to top. Its equator is skipped as the upper half supplies it: 8 +
        // 9 = 17 rows, or 16 bands.
        HemisphereProfile(lower, 0.5f, 0.0f, -1.0f, true);
        rows.assign(lower.rbegin(), lower.rend());
        HemisphereProfile(rows, 0.5f, 0.0f, 1.0f, false);
        b.Revolve(rows);
        break;
    }
    case PrimitiveMesh::Capsule: {
        std::vector<std::array<float, 4>> rows;
        std::vector<std::array<float, 4>> lower;
        // Here both equators are kept, at heights -0.5 and 0.5 with the same radius. The band
        // Revolve builds between them is the straight side, and the poles land at -1 and 1.
        HemisphereProfile(lower, 0.5f, -0.5f, -1.0f, false);
        rows.assign(lower.rbegin(), lower.rend());
        HemisphereProfile(rows, 0.5f, 0.5f, 1.0f, false);
        b.Revolve(rows);
        break;
    }
    case PrimitiveMesh::Cylinder:
        b.Revolve({{0.5f, -1.0f, 1.0f, 0.0f}, {0.5f, 1.0f, 1.0f, 0.0f}});
        b.Disc(1.0f, 0.5f, 1.0f);
        b.Disc(-1.0f, 0.5f, -1.0f);
        break;
    case PrimitiveMesh::Plane:
        b.Face({0, 0, 0}, {0, 1, 0}, {0.5f, 0, 0}, {0, 0, 0.5f});
        break;
    case PrimitiveMesh::Quad:
        b.Face({0, 0, 0}, {0, 0, -1}, {0.5f, 0, 0}, {0, 0.5f, 0});
        break;
    }
    b.Finish();
}

const char* PrimitiveName(PrimitiveMesh shape) {
    switch (shape) {
    case PrimitiveMesh::Cube: return "Cube";
    case PrimitiveMesh::Sphere: return "Sphere";
    case PrimitiveMesh::Capsule: return "Capsule";
    case PrimitiveMesh::Cylinder: return "Cylinder";
    case PrimitiveMesh::Plane: return "Plane";
    case PrimitiveMesh::Quad: return "Quad";
    }
    return "Mesh";
}

// The inverse transpose of the upper 3x3, which carries normals through a matrix.
Mat4 NormalMatrix(const Mat4& m) {
    // Translation is cleared because inverting and transposing would otherwise carry it into the
    // bottom row. The inverse transpose keeps normals perpendicular under uneven scale: stretching
    // x by 2 turns the surface direction (1, -1, 0) into (2, -1, 0) and the normal (1, 1, 0) into
    // (0.5, 1, 0), whose dot product is still 0.
    Mat4 linear = m;
    linear.At(0, 3) = linear.At(1, 3) = linear.At(2, 3) = 0.0f;
    return linear.Inverse().Transposed();
}

// Negative when the matrix mirrors, as a scale of (-1, 1, 1) does with -1.
float Determinant3(const Mat4& m) {
    return m.At(0, 0) * (m.At(1, 1) * m.At(2, 2) - m.At(1, 2) * m.At(2, 1)) -
           m.At(0, 1) * (m.At(1, 0) * m.At(2, 2) - m.At(1, 2) * m.At(2, 0)) +
           m.At(0, 2) * (m.At(1, 0) * m.At(2, 1) - m.At(1, 1) * m.At(2, 0));
}

} // namespace

// Starts with one empty submesh, so GetTriangles(0) works on a new mesh.
Mesh::Mesh() : subMeshes_(1), id_(NextRenderResourceId()) {}

Mesh::Mesh(std::string name) : Mesh() { Name = std::move(name); }

// The version, bounds cache and built-in flag are left out on purpose and take their defaults; the
// new id keeps the copy apart from anything cached for the source.
Mesh::Mesh(const Mesh& other)
    : Name(other.Name), Vertices(other.Vertices), Normals(other.Normals), UV(other.UV), Colors(other.Colors),
      BoneWeights(other.BoneWeights), subMeshes_(other.subMeshes_), id_(NextRenderResourceId()) {}

Mesh& Mesh::operator=(const Mesh& other) {
    if (this == &other) return *this;
    Name = other.Name;
    Vertices = other.Vertices;
    Normals = other.Normals;
    UV = other.UV;
    Colors = other.Colors;
    BoneWeights = other.BoneWeights;
    subMeshes_ = other.subMeshes_;
    // Unlike a copy, an assigned mesh keeps its own id, so the version must rise for cached data
    // under that id to be renewed. The built-in flag goes because the content is now the other
    // mesh's.
    primitive_ = false;
    MarkChanged();
    return *this;
}

std::shared_ptr<const Mesh> Mesh::GetPrimitive(PrimitiveMesh shape) {
    // Built together on the first call. The index is the enum's value, so a new shape needs the
    // count 6 raised here, in the inner array and in the loop.
    static const std::array<std::shared_ptr<const Mesh>, 6> shapes = [] {
        std::array<std::shared_ptr<const Mesh>, 6> all;
        for (int i = 0; i < 6; ++i) {
            auto mesh = CreatePrimitive(static_cast<PrimitiveMesh>(i));
            mesh->primitive_ = true;
            all[static_cast<std::size_t>(i)] = std::move(mesh);
        }
        return all;
    }();
    return shapes[static_cast<std::size_t>(shape)];
}

std::shared_ptr<Mesh> Mesh::CreatePrimitive(PrimitiveMesh shape) {
    auto mesh = std::make_shared<Mesh>(PrimitiveName(shape));
    // Recorded on private copies too, whose IsPrimitive stays false; GetPrimitive sets that flag
    // on the shared instances.
    mesh->shape_ = shape;
    BuildPrimitive(*mesh, shape);
    return mesh;
}

const std::vector<std::uint32_t>& Mesh::GetTriangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= GetSubMeshCount()) throw std::out_of_range("no submesh " + std::to_string(subMesh));
    return subMeshes_[static_cast<std::size_t>(subMesh)];
}

// The checks come before any change, so a rejected list leaves the mesh as it was. An index past
// the last submesh grows the list, with empty submeshes between: setting submesh 3 on a mesh with
// one leaves 1 and 2 empty.
void Mesh::SetTriangles(std::vector<std::uint32_t> triangles, int subMesh) {
    if (subMesh < 0) throw std::out_of_range("no submesh " + std::to_string(subMesh));
    if (triangles.size() % 3 != 0) throw std::invalid_argument("triangles need three indices each");
    for (std::uint32_t index : triangles) {
        if (index >= Vertices.size()) throw std::out_of_range("triangle index beyond the vertices");
    }
    if (subMesh >= GetSubMeshCount()) subMeshes_.resize(static_cast<std::size_t>(subMesh) + 1);
    subMeshes_[static_cast<std::size_t>(subMesh)] = std::move(triangles);
    MarkChanged();
}

std::size_t Mesh::GetIndexCount() const {
    std::size_t n = 0;
    for (const auto& s : subMeshes_) n += s.size();
    return n;
}

void Mesh::RecalculateNormals() {
    Normals.assign(Vertices.size(), Vec3::Zero());
    for (const auto& triangles : subMeshes_) {
        for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
            std::uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
            // Left unnormalized: its length is twice the triangle's area, so larger faces weigh
            // more in the sum. Vertices at the same place but with different indices are not
            // joined, which keeps hard edges hard.
            Vec3 face = Vec3::Cross(Vertices[b] - Vertices[a], Vertices[c] - Vertices[a]);
            Normals[a] += face;
            Normals[b] += face;
            Normals[c] += face;
        }
    }
    for (Vec3& n : Normals) n = n.Normalized();
    MarkChanged();
}

Bounds Mesh::GetBounds() const {
    if (boundsVersion_ == version_) return bounds_;
    Bounds b;
    if (!Vertices.empty()) {
        // Starts at the first vertex, as a box starting at zero would always take in the origin. A
        // mesh without vertices returns the default box.
        b = {Vertices.front(), Vertices.front()};
        for (Vec3 v : Vertices) {
            b.Min = {std::min(b.Min.x, v.x), std::min(b.Min.y, v.y), std::min(b.Min.z, v.z)};
            b.Max = {std::max(b.Max.x, v.x), std::max(b.Max.y, v.y), std::max(b.Max.z, v.z)};
        }
    }
    bounds_ = b;
    boundsVersion_ = version_;
    return b;
}

void Mesh::CombineMeshes(const std::vector<CombineInstance>& instances, bool mergeSubMeshes, bool useMatrices) {
    // Which optional streams the result carries: any source that has one gives it to all.
    bool normals = false, uv = false, colors = false;
    for (const CombineInstance& c : instances) {
        if (!c.SourceMesh) continue;
        normals = normals || !c.SourceMesh->Normals.empty();
        uv = uv || !c.SourceMesh->UV.empty();
        colors = colors || !c.SourceMesh->Colors.empty();
    }
    // Results are gathered here and moved into the mesh at the end, so the mesh may itself be
    // among the sources.
    struct Streams {
        std::vector<Vec3> Vertices, Normals;
        std::vector<Vec2> UV;
        std::vector<Color32> Colors;
    } result;
    std::vector<std::vector<std::uint32_t>> parts;
    for (const CombineInstance& c : instances) {
        // A skipped instance adds no submesh, so without merging the later ones take lower
        // numbers.
        if (!c.SourceMesh || c.SubMeshIndex < 0 || c.SubMeshIndex >= c.SourceMesh->GetSubMeshCount()) continue;
        const Mesh& source = *c.SourceMesh;
        const Mat4 matrix = useMatrices ? c.Transform : Mat4::Identity();
        const Mat4 normalMatrix = NormalMatrix(matrix);
        const bool mirrored = Determinant3(matrix) < 0.0f;
        // The source's whole vertex list is copied, whichever submesh is used, so its indices need
        // just this offset: after a cube's 24 vertices, index 5 becomes 29.
        const auto base = static_cast<std::uint32_t>(result.Vertices.size());
        for (std::size_t i = 0; i < source.Vertices.size(); ++i) {
            result.Vertices.push_back(matrix.MultiplyPoint3x4(source.Vertices[i]));
            if (normals) {
                // A source lacking a stream that another one has is filled in with an up normal,
                // texture coordinate (0, 0) or white, which keeps the streams as long as the
                // vertex list.
                Vec3 n = i < source.Normals.size() ? source.Normals[i] : Vec3::Up();
                result.Normals.push_back(normalMatrix.MultiplyVector(n).Normalized());
            }
            if (uv) result.UV.push_back(i < source.UV.size() ? source.UV[i] : Vec2{});
            if (colors) result.Colors.push_back(i < source.Colors.size() ? source.Colors[i] : Color32(255, 255, 255, 255));
        }
        if (parts.empty() || !mergeSubMeshes) parts.emplace_back();
        std::vector<std::uint32_t>& out = parts.back();
        const auto& triangles = source.GetTriangles(c.SubMeshIndex);
        for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
            out.push_back(base + triangles[i]);
            // Mirroring reverses the winding, so the second and third corners trade places to undo
            // it: (0, 1, 2) is written as (0, 2, 1).
            out.push_back(base + triangles[mirrored ? i + 2 : i + 1]);
            out.push_back(base + triangles[mirrored ? i + 1 : i + 2]);
        }
    }
    Vertices = std::move(result.Vertices);
    Normals = std::move(result.Normals);
    UV = std::move(result.UV);
    Colors = std::move(result.Colors);
    BoneWeights.clear();
    // If nothing was combined, one empty submesh remains, as in a new mesh.
    subMeshes_ = parts.empty() ? std::vector<std::vector<std::uint32_t>>(1) : std::move(parts);
    MarkChanged();
}

} // namespace eng
