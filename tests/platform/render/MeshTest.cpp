// The built-in shapes and mesh combining.

#include "platform/render/Mesh.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

// Every triangle faces the way its vertices' normals point (clockwise seen from outside).
void ExpectFacesOutward(const Mesh& mesh, const std::string& what) {
    int wrong = 0;
    for (int s = 0; s < mesh.GetSubMeshCount(); ++s) {
        const auto& t = mesh.GetTriangles(s);
        for (std::size_t i = 0; i < t.size(); i += 3) {
            // The cross product of the two edges points to the side from which the corners run
            // clockwise. For (0, 0, 0), (0, 1, 0), (1, 0, 0) it is (0, 1, 0) x (1, 0, 0) = (0, 0,
            // -1).
            Vec3 face = Vec3::Cross(mesh.Vertices[t[i + 1]] - mesh.Vertices[t[i]], mesh.Vertices[t[i + 2]] - mesh.Vertices[t[i]]);
            Vec3 normals = mesh.Normals[t[i]] + mesh.Normals[t[i + 1]] + mesh.Normals[t[i + 2]];
            // A triangle without area has a zero cross product and counts as wrong too.
            if (Vec3::Dot(face, normals) <= 0.0f) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0) << what;
}

// Compares axis by axis with an absolute tolerance, since rotated and scaled values carry rounding
// errors.
void ExpectVec3Near(Vec3 a, Vec3 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(Mesh, BuiltInShapesHaveTheirSizesAndFaceOutward) {
    struct Case {
        PrimitiveMesh Shape;
        const char* Name;
        Vec3 Size;
        Vec3 FirstNormalAxis;  // a normal every vertex of a flat shape shares (zero: rounded shape)
    };
    const Case cases[] = {
        {PrimitiveMesh::Cube, "Cube", {1, 1, 1}, {}},         {PrimitiveMesh::Sphere, "Sphere", {1, 1, 1}, {}},
        {PrimitiveMesh::Capsule, "Capsule", {1, 2, 1}, {}},   {PrimitiveMesh::Cylinder, "Cylinder", {1, 2, 1}, {}},
        {PrimitiveMesh::Plane, "Plane", {1, 0, 1}, {0, 1, 0}}, {PrimitiveMesh::Quad, "Quad", {1, 1, 0}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        std::shared_ptr<const Mesh> mesh = Mesh::GetPrimitive(c.Shape);
        EXPECT_EQ(mesh->Name, c.Name);
        EXPECT_TRUE(mesh->IsPrimitive());
        EXPECT_EQ(mesh->GetPrimitiveShape(), c.Shape);
        ExpectVec3Near(mesh->GetBounds().GetSize(), c.Size, c.Name);
        ExpectVec3Near(mesh->GetBounds().GetCenter(), {0, 0, 0}, c.Name);
        // These sizes must match before the checks below, which index the normals by vertex
        // number.
        ASSERT_EQ(mesh->Normals.size(), mesh->Vertices.size()) << c.Name;
        ASSERT_EQ(mesh->UV.size(), mesh->Vertices.size()) << c.Name;
        ExpectFacesOutward(*mesh, c.Name);
        // A flat shape centred on the origin has its vertices at right angles to its normal, so
        // the outward test below would give 0 for it. Its normals are compared with the known axis
        // instead.
        if (c.FirstNormalAxis.SqrMagnitude() > 0) {
            for (Vec3 n : mesh->Normals) ExpectVec3Near(n, c.FirstNormalAxis, c.Name);
        } else {
            // Rounded and boxed shapes: every normal points away from the centre.
            for (std::size_t i = 0; i < mesh->Vertices.size(); ++i) {
                EXPECT_GT(Vec3::Dot(mesh->Normals[i], mesh->Vertices[i]), 0.0f) << c.Name;
            }
        }
        EXPECT_EQ(Mesh::GetPrimitive(c.Shape), mesh) << "shared";
        // CreatePrimitive builds a separate mesh with its own id, while GetPrimitive hands out one
        // shared object per shape.
        EXPECT_NE(Mesh::CreatePrimitive(c.Shape)->GetId(), mesh->GetId());
    }
}

TEST(Mesh, CombiningPlacesEachPartByItsMatrixAndKeepsFacesOutward) {
    auto cube = Mesh::GetPrimitive(PrimitiveMesh::Cube);
    auto quad = Mesh::GetPrimitive(PrimitiveMesh::Quad);
    const Mat4 moved = Mat4::TRS({10, 0, 0}, Quat::Euler(0, 90, 0), {2, 2, 2});
    // Mirroring reverses the winding. A triangle (0, 0, 0), (0, 1, 0), (1, 0, 0) becomes one whose
    // cross product is (0, 0, 1), while its normal (0, 0, -1) is unchanged by a flip in x.
    // Combining has to swap the index order for such parts, or the outward check below fails.
    const Mat4 mirrored = Mat4::Scale({-1, 1, 1});
    Mesh combined("Batch");
    const std::uint64_t version = combined.GetVersion();
    combined.CombineMeshes({{cube, 0, moved}, {quad, 0, mirrored}});
    EXPECT_GT(combined.GetVersion(), version);
    ASSERT_EQ(combined.GetSubMeshCount(), 1);
    EXPECT_EQ(combined.Vertices.size(), cube->Vertices.size() + quad->Vertices.size());
    EXPECT_EQ(combined.GetIndexCount(), cube->GetIndexCount() + quad->GetIndexCount());
    // The cube is the first part, so its vertices fill the start of the combined arrays in their
    // own order.
    for (std::size_t i = 0; i < cube->Vertices.size(); ++i) {
        ExpectVec3Near(combined.Vertices[i], moved.MultiplyPoint3x4(cube->Vertices[i]), "moved vertex");
        // Normals take the rotation alone: the offset of 10 must not reach them, and the scale of
        // 2 must not change their length.
        ExpectVec3Near(combined.Normals[i], (Quat::Euler(0, 90, 0) * cube->Normals[i]), "turned normal");
    }
    ExpectFacesOutward(combined, "combined");

    Mesh separate;
    // The false keeps each part as a submesh of its own.
    separate.CombineMeshes({{cube, 0, Mat4::Identity()}, {quad, 0, Mat4::Translate({0, 5, 0})}}, false);
    ASSERT_EQ(separate.GetSubMeshCount(), 2);
    EXPECT_EQ(separate.GetTriangles(1).size(), quad->GetIndexCount());
    // Submeshes index one shared vertex array, so the quad's indices are shifted past the cube's
    // vertices.
    EXPECT_EQ(separate.GetTriangles(1).front(), cube->Vertices.size());

    Mesh unmoved;
    unmoved.CombineMeshes({{quad, 0, moved}}, true, false);
    ExpectVec3Near(unmoved.Vertices[0], quad->Vertices[0], "matrices ignored");
}

TEST(Mesh, CopiesAreNewMeshesAndBadTrianglesAreRefused) {
    // The shared primitive is const; copying it is how a test gets a cube it may edit.
    Mesh copy = *Mesh::GetPrimitive(PrimitiveMesh::Cube);
    EXPECT_FALSE(copy.IsPrimitive());
    EXPECT_NE(copy.GetId(), Mesh::GetPrimitive(PrimitiveMesh::Cube)->GetId());
    EXPECT_EQ(copy.Vertices, Mesh::GetPrimitive(PrimitiveMesh::Cube)->Vertices);

    Mesh m;
    m.Vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    // Two indices make no whole triangle, and in the next call index 3 lies past the last of three
    // vertices.
    EXPECT_THROW(m.SetTriangles({0, 1}), std::invalid_argument);
    EXPECT_THROW(m.SetTriangles({0, 1, 3}), std::out_of_range);
    EXPECT_THROW(m.GetTriangles(1), std::out_of_range);
    m.SetTriangles({0, 1, 2});
    m.RecalculateNormals();
    ExpectVec3Near(m.Normals[0], {0, 0, -1}, "clockwise seen from -z faces -z");
}

TEST(Mesh, BoundsFollowEveryChangeMadeKnownToTheMesh) {
    Mesh mesh = *Mesh::GetPrimitive(PrimitiveMesh::Cube);
    // Reading the bounds before each change gives a cached value the chance to go stale, which the
    // next check would show.
    ExpectVec3Near(mesh.GetBounds().GetSize(), {1, 1, 1}, "as copied");
    // Corners at -0.5 and 0.5 move to -1 and 1, and in y to 2 and 4: size 2, centre 3.
    for (Vec3& v : mesh.Vertices) v = v * 2.0f + Vec3{0, 3, 0};
    // Vertices is a public field, so the mesh cannot notice an edit by itself. CombineMeshes and
    // assignment below need no such call.
    mesh.MarkChanged();
    ExpectVec3Near(mesh.GetBounds().GetSize(), {2, 2, 2}, "edited");
    ExpectVec3Near(mesh.GetBounds().GetCenter(), {0, 3, 0}, "edited");
    // Combining replaces the old contents: had the enlarged cube stayed, the centre would not be
    // at (5, 0, 0).
    mesh.CombineMeshes({{Mesh::GetPrimitive(PrimitiveMesh::Quad), 0, Mat4::Translate({5, 0, 0})}});
    ExpectVec3Near(mesh.GetBounds().GetCenter(), {5, 0, 0}, "combined");
    mesh = *Mesh::GetPrimitive(PrimitiveMesh::Capsule);
    ExpectVec3Near(mesh.GetBounds().GetSize(), {1, 2, 1}, "assigned");
    mesh.Vertices.clear();
    mesh.MarkChanged();
    // Without vertices the box must collapse to zero size, not keep the capsule's.
    ExpectVec3Near(mesh.GetBounds().GetSize(), {0, 0, 0}, "emptied");
}

} // namespace
