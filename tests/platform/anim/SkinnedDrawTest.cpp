// Skinned meshes drawn offscreen by the OpenGL backend's vertex program: each vertex lands where the
// weighted blend of its bones' matrices puts it, and a palette larger than the program holds is not
// drawn, with one warning.

#include "tests/platform/render/RenderTestSupport.h"
#include "tests/support/LogCapture.h"

#include "platform/anim/SkinnedMeshRenderer.h"
#include "platform/render/skinned/SkinnedMeshFeature.h"
#include "platform/scene/Transform.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

constexpr int kSize = 96;

// `bones` root bones at the origin and a 0.1 m square one metre ahead, facing the camera, whose
// every vertex follows bone 0 and bone 1 by `weights`.
std::shared_ptr<AnimModel> SquareModel(int bones, float weight0, float weight1) {
    auto model = std::make_shared<AnimModel>();
    for (int b = 0; b < bones; ++b) model->Skeleton.AddBone({"Bone" + std::to_string(b), -1, {}, std::nullopt});
    auto mesh = std::make_shared<Mesh>();
    mesh->Vertices = {{-0.05f, -0.05f, 1}, {-0.05f, 0.05f, 1}, {0.05f, 0.05f, 1}, {0.05f, -0.05f, 1}};
    mesh->Normals.assign(4, {0, 0, -1});
    BoneWeight weight;
    weight.Bones = {0, 1, 0, 0};
    weight.Weights = {weight0, weight1, 0, 0};
    mesh->BoneWeights.assign(4, weight);
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    model->Mesh = mesh;
    return model;
}

struct SkinnedView {
    SkinnedView(std::unique_ptr<RenderBackend> backend, std::shared_ptr<AnimModel> model) : t(std::move(backend)) {
        t.Render->AddFeature(std::make_unique<SkinnedMeshFeature>());
        GameObject& go = t.Scene.CreateObject("Skinned");
        go.SetActive(false);
        renderer = &go.AddComponent<SkinnedMeshRenderer>();
        renderer->Model = std::move(model);
        auto material = std::make_shared<Material>(Shaders::UnlitColor);
        material->SetColor(Color(1, 0, 0, 1));
        renderer->SetSharedMaterial(material);
        go.SetActive(true);  // wakes with its model: the bones are made below it
    }
    bool RedAt(const Bitmap& image, Vec3 world) const {
        int x = 0, y = 0;
        render_test::ToPixel(*t.Camera, world, x, y);
        return render_test::ColorNear(render_test::MedianColor(image, {x - 1, y - 1, x + 2, y + 2}), {255, 0, 0, 255}, 10);
    }
    render_test::TestScene t;
    SkinnedMeshRenderer* renderer = nullptr;
};

TEST(SkinnedDraw, EachVertexLandsWhereTheWeightedBlendOfItsBonesPutsIt) {
    struct Case {
        float weight0, weight1;
        float x;  // where the square's centre lands with bone 1 moved 0.3 m to the right
    };
    const Case cases[] = {{1, 0, 0.0f}, {0.5f, 0.5f, 0.15f}, {0.25f, 0.75f, 0.225f}, {0, 1, 0.3f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weight1);
        RENDER_TEST_OFFSCREEN_OR_SKIP(backend, kSize, kSize);
        SkinnedView view(std::move(backend), SquareModel(2, c.weight0, c.weight1));
        GameObject* bone = view.t.Scene.FindByPath("Skinned/Bone1");
        ASSERT_NE(bone, nullptr);
        bone->GetTransform().SetLocalPosition({0.3f, 0, 0});
        const Bitmap image = view.t.Draw();
        EXPECT_TRUE(view.RedAt(image, {c.x, 0, 1}));
        for (float elsewhere : {0.0f, 0.15f, 0.225f, 0.3f}) {
            if (elsewhere != c.x) {
                EXPECT_FALSE(view.RedAt(image, {elsewhere, 0, 1})) << elsewhere;
            }
        }
    }
}

TEST(SkinnedDraw, APaletteLargerThanTheProgramHoldsIsNotDrawnAndReportedOnce) {
    RENDER_TEST_OFFSCREEN_OR_SKIP(backend, kSize, kSize);
    testing_support::LogCapture log;
    SkinnedView view(std::move(backend), SquareModel(129, 1, 0));
    view.t.Draw();
    const Bitmap image = view.t.Draw();
    EXPECT_FALSE(view.RedAt(image, {0, 0, 1}));
    EXPECT_EQ(log.Count("A skinned mesh of 129 bones is not drawn: at most 128 fit"), 1);
}

} // namespace
