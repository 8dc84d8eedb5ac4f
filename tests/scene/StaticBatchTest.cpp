// Merging a shelf's meshes into one at start: the merge draws every part where it was, with the
// root's own scale counted once, the root's own mesh kept, and the parts' objects left working.

#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "scene/StaticBatch.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace eng;

// Log lines are counted by equality with this text, so it has to match the logged message
// character for character.
constexpr const char* kNoMaterial = "No material specified for mesh combine. Forget to assign it in the inspector?";

// A cube whose triangles are split over two submeshes.
std::shared_ptr<Mesh> TwoPartCube() {
    auto mesh = Mesh::CreatePrimitive(PrimitiveMesh::Cube);
    // This is a copy of the index list, so it still holds every triangle after submesh 0 is
    // overwritten below. The split must fall on a multiple of three: 36 indices give 18 and 18,
    // six whole triangles each.
    const std::vector<std::uint32_t> all = mesh->GetTriangles(0);
    const auto half = static_cast<std::ptrdiff_t>(all.size() / 2);
    mesh->SetTriangles({all.begin(), all.begin() + half}, 0);
    mesh->SetTriangles({all.begin() + half, all.end()}, 1);
    return mesh;
}

// A shelf: a root scaled 2 x 0.5 x 1 and turned, with (optionally) a board of its own, two boards
// below it (one turned, one with a collider) and a bracket whose mesh has two submeshes.
struct Shelf {
    explicit Shelf(bool rootHasMesh) {
        root = &scene.CreateObject("Shelf");
        // The root stays inactive while it is assembled, so each test can set CombineMaterial
        // before it activates the shelf and steps the first frame.
        root->SetActive(false);
        Transform& t = root->GetTransform();
        t.SetPosition({1, 0.5f, -2});
        t.SetEulerAngles({0, 30, 0});
        t.SetLocalScale({2, 0.5f, 1});
        // The root's own renderer, if there is one, goes in first. The order of parts matters:
        // vertices are compared index by index, and one test skips element 0 as the root.
        if (rootHasMesh) parts.push_back(&root->AddComponent<MeshRenderer>());
        parts.push_back(&Board("Left", {-0.4f, 1, 0}, {}));
        parts.push_back(&Board("Right", {0.4f, 2, 0.1f}, {0, 0, 20}));
        parts.back()->GetGameObject().AddComponent<BoxCollider>();
        MeshRenderer& bracket = Board("Bracket", {0, 3, 0}, {10, 0, 0});
        bracket.GetGameObject().AddComponent<MeshFilter>().SetMesh(TwoPartCube());
        parts.push_back(&bracket);
        batch = &root->AddComponent<Orvo::StaticBatch>();
        // The material is made here but not handed to the batch. Tests that want a merge assign
        // it, and the one about the missing material relies on it being left unset.
        material = std::make_shared<Material>();
        material->SetColor({0.6f, 0.4f, 0.2f, 1});
    }

    // Position, turn and scale are local, so the root's scale applies on top: a board at x -0.4
    // under a root scale of 2 sits 0.8 from the root along its turned x axis, and its width factor
    // of 0.3 becomes 0.6.
    MeshRenderer& Board(const char* name, Vec3 position, Vec3 euler) {
        Transform& t = scene.CreateObject(name, &root->GetTransform()).GetTransform();
        t.SetLocalPosition(position);
        t.SetLocalEulerAngles(euler);
        t.SetLocalScale({0.3f, 0.1f, 0.8f});
        return t.GetGameObject().AddComponent<MeshRenderer>();
    }

    // Where each part's vertices are in the world before the merge, part after part.
    std::vector<Vec3> WorldVertices() const {
        // Has to be called before the first step, because afterwards the root's renderer draws the
        // merged mesh instead of its own.
        std::vector<Vec3> out;
        for (const MeshRenderer* part : parts) {
            const Mat4& toWorld = part->GetTransform().GetLocalToWorldMatrix();
            for (Vec3 v : part->GetDrawnMesh()->Vertices) out.push_back(toWorld.MultiplyPoint3x4(v));
        }
        return out;
    }

    // The objects live in the scene; root, parts and batch only point into it and are of use no
    // longer than it is.
    Scene scene;
    GameObject* root = nullptr;
    std::vector<MeshRenderer*> parts;
    Orvo::StaticBatch* batch = nullptr;
    std::shared_ptr<Material> material;
};

TEST(StaticBatch, TheMergeDrawsEveryPartWhereItWasWithTheRootsScaleCountedOnce) {
    for (bool rootHasMesh : {true, false}) {
        SCOPED_TRACE(rootHasMesh ? "the root has a board of its own" : "the root has no mesh");
        Shelf shelf(rootHasMesh);
        shelf.batch->CombineMaterial = shelf.material;
        shelf.root->SetActive(true);
        // Positions and index counts are both taken before the step that merges, as the reference
        // for the result.
        const std::vector<Vec3> before = shelf.WorldVertices();
        std::size_t indices = 0;
        for (const MeshRenderer* part : shelf.parts) indices += part->GetDrawnMesh()->GetIndexCount();
        shelf.scene.Step(0.02f);

        const auto* drawer = shelf.root->GetComponent<MeshRenderer>();
        ASSERT_NE(drawer, nullptr);
        EXPECT_TRUE(drawer->GetEnabled());
        const std::shared_ptr<const Mesh> merged = drawer->GetDrawnMesh();
        // An assertion that ends the test, since the loop below indexes the merged vertices by the
        // size of before.
        ASSERT_EQ(merged->Vertices.size(), before.size()) << "no part left out, the root's own included";
        EXPECT_EQ(merged->GetSubMeshCount(), 1);
        EXPECT_EQ(merged->GetIndexCount(), indices) << "both submeshes of the bracket";
        // The merged vertices are in the root's local space, so drawing them applies the root's
        // matrix once more. A merge that left the root's scale in them would put the board at
        // local x -0.4 about 1.6 away instead of 0.8. Comparing by index also demands that the
        // merge keeps the order of parts.
        const Mat4& rootToWorld = shelf.root->GetTransform().GetLocalToWorldMatrix();
        for (std::size_t i = 0; i < before.size(); ++i) {
            ASSERT_LT(Vec3::Distance(rootToWorld.MultiplyPoint3x4(merged->Vertices[i]), before[i]), 1e-4f) << "vertex " << i;
        }
        EXPECT_EQ(shelf.root->GetTransform().GetPosition(), (Vec3{1, 0.5f, -2})) << "the root stays where it was";
        // Without a mesh of its own the root has no renderer beforehand, so the one found here
        // came from the merge and must carry CombineMaterial.
        if (!rootHasMesh) {
            EXPECT_EQ(drawer->GetSharedMaterial(), shelf.material);
        }
    }
}

TEST(StaticBatch, ThePartsStopDrawingButTheirObjectsStayActiveWithTheirColliders) {
    Shelf shelf(true);
    shelf.batch->CombineMaterial = shelf.material;
    shelf.root->SetActive(true);
    shelf.scene.Step(0.02f);
    // Starts at 1 because element 0 is the root's own renderer, which goes on drawing the merged
    // mesh.
    for (std::size_t i = 1; i < shelf.parts.size(); ++i) {
        SCOPED_TRACE(shelf.parts[i]->GetGameObject().GetName());
        EXPECT_FALSE(shelf.parts[i]->GetEnabled());
        EXPECT_TRUE(shelf.parts[i]->GetGameObject().GetActiveInHierarchy());
    }
    const auto* collider = shelf.scene.FindByPath("Shelf/Right")->GetComponent<BoxCollider>();
    EXPECT_TRUE(collider->IsActiveAndEnabled());
}

TEST(StaticBatch, WithoutAMaterialItSaysSoAndLeavesTheShelfAsItIs) {
    // Capturing starts before the shelf exists, so a message logged during its construction would
    // be counted too.
    testing_support::LogCapture log;
    // The root is built without a renderer, so one found on it after the step could only have been
    // added by the batch.
    Shelf shelf(false);
    shelf.root->SetActive(true);
    shelf.scene.Step(0.02f);
    EXPECT_EQ(log.Count(kNoMaterial), 1);
    EXPECT_EQ(shelf.root->GetComponent<MeshRenderer>(), nullptr);
    EXPECT_EQ(shelf.root->GetComponent<MeshFilter>(), nullptr);
    for (const MeshRenderer* part : shelf.parts) EXPECT_TRUE(part->GetEnabled());
}

} // namespace
