// The hand models drawn: offscreen by the OpenGL backend, where the closed hand's silhouette differs
// from the open one, and by the null backend, which records the skinned draw and its bone palette.

#include "tests/platform/render/RenderTestSupport.h"

#include "platform/anim/AnimModelFile.h"
#include "platform/anim/Animator.h"
#include "platform/anim/SkinnedMeshRenderer.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/render/Light.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/render/skinned/SkinnedMeshFeature.h"
#include "platform/scene/Transform.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

constexpr int kSize = 160;

// A right hand 0.3 m in front of the camera, fingers up, its back to the camera, in flat white.
struct HandView {
    explicit HandView(std::unique_ptr<RenderBackend> backend) : t(std::move(backend)) {
        t.Render->AddFeature(std::make_unique<SkinnedMeshFeature>());
        GameObject& hand = t.Scene.CreateObject("RightHand");
        hand.GetTransform().SetPosition({0, -0.06f, 0.3f});
        hand.GetTransform().SetEulerAngles({-90, 0, 0});
        animator = &hand.AddComponent<Animator>();
        animator->Model = AnimModelFile::Get(store, "RightHand");
        renderer = &hand.AddComponent<SkinnedMeshRenderer>();
        renderer->Model = animator->Model;
        auto material = std::make_shared<Material>(Shaders::UnlitColor);
        material->SetColor(Color(1, 1, 1, 1));
        renderer->SetSharedMaterial(material);
    }
    ResourceStore store{ResourceStore::DefaultAssetsRoot()};
    render_test::TestScene t;
    Animator* animator = nullptr;
    SkinnedMeshRenderer* renderer = nullptr;
};

// The pixels of the image that show the hand (white) rather than the background.
std::vector<bool> Silhouette(const Bitmap& image) {
    std::vector<bool> mask;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) mask.push_back(image.GetPixel(x, y).r > 200);
    }
    return mask;
}

TEST(HandsRender, TheClosedHandsSilhouetteDiffersFromTheOpenHand) {
    RENDER_TEST_OFFSCREEN_OR_SKIP(backend, kSize, kSize);
    HandView view(std::move(backend));
    const std::vector<bool> open = Silhouette(view.t.Draw());
    view.animator->SetFloat("Flex", 1.0f);
    const std::vector<bool> closed = Silhouette(view.t.Draw());

    const auto count = [](const std::vector<bool>& m) { return std::count(m.begin(), m.end(), true); };
    long changed = 0;
    for (std::size_t i = 0; i < open.size(); ++i) changed += open[i] != closed[i];
    EXPECT_GT(count(open), kSize * kSize / 10) << "the open hand covers a good part of the view";
    EXPECT_GT(count(closed), kSize * kSize / 20) << "the fist is still drawn";
    EXPECT_LT(count(closed), count(open) * 9 / 10) << "the curled fingers leave the view above the palm";
    EXPECT_GT(changed, kSize * kSize / 50);
}

TEST(HandsRender, TheBackOfTheHandFacesOutwardAndTakesTheLight) {
    RENDER_TEST_OFFSCREEN_OR_SKIP(backend, kSize, kSize);
    HandView view(std::move(backend));
    auto lit = std::make_shared<Material>(Shaders::Standard);
    lit->SetColor(Color(1, 1, 1, 1));
    view.renderer->SetSharedMaterial(lit);
    view.t.Render->SetAmbientLight(Color(0.1f, 0.1f, 0.1f, 1));
    view.t.Scene.CreateObject("Sun").AddComponent<Light>().Type = LightType::Directional;  // travels along +z, onto the back
    const Bitmap image = view.t.Draw();
    int x = 0, y = 0;
    render_test::ToPixel(*view.t.Camera, view.animator->GetTransform().TransformPoint({0, 0.014f, 0.04f}), x, y);
    EXPECT_GT(render_test::MedianColor(image, {x - 3, y - 3, x + 4, y + 4}).r, 200) << "a face turned inward would be drawn from behind, dark";
}

TEST(HandsRender, TheNullBackendRecordsTheSkinnedDrawAndThePaletteItWasDrawnWith) {
    HandView view(std::make_unique<NullRenderBackend>(kSize, kSize));
    view.animator->SetFloat("Flex", 1.0f);
    view.t.Scene.Step(0.02f);
    const auto& backend = static_cast<const NullRenderBackend&>(view.t.Render->GetBackend());
    const NullRenderBackend::RecordedDraw* draw = backend.FindDraw("RightHand");
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->Indices, view.animator->Model->Mesh->GetIndexCount()) << "the whole bind-pose mesh, skinned by the backend";
    const std::vector<Mat4>& palette = draw->BonePalette;
    ASSERT_EQ(palette.size(), 16u);
    // Each matrix takes a bone's bind position to where the closed hand holds that bone.
    const Skeleton& skeleton = view.animator->Model->Skeleton;
    for (int b = 0; b < skeleton.GetBoneCount(); ++b) {
        const Vec3 bind = skeleton.GetBindMatrices()[static_cast<std::size_t>(b)].MultiplyPoint3x4(Vec3::Zero());
        EXPECT_LT(Vec3::Distance(palette[static_cast<std::size_t>(b)].MultiplyPoint3x4(bind), view.animator->GetBone(b)->GetPosition()), 1e-5f)
            << skeleton.GetBone(b).Name;
    }
}

} // namespace
