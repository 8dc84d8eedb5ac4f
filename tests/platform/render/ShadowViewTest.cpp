// The main light's shadow map as the render system asks for it: one per camera view, one for both
// eyes of a headset, fitted round what the view sees up to the shadow distance, cast by the opaque
// lit draws only, and none when the light or the renderer has shadows off.

#include "platform/render/Camera.h"
#include "platform/render/EyeView.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/StereoDisplay.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

// Keeps what the frame asked for once every view is built.
class FrameProbe final : public RenderFeature {
public:
    void AddOutputPasses(RenderOutput& output) override {
        Shadows = output.Frame.Shadows;
        PassShadows.clear();
        for (const RenderPass& pass : output.Frame.Passes) {
            if (!pass.Draws.empty()) PassShadows.push_back(pass.Shadow);
        }
    }
    std::vector<ShadowView> Shadows;
    std::vector<int> PassShadows;  // the shadow of each pass that draws something
};

class TwoEyes final : public StereoDisplay {
public:
    bool BeginEyes(std::vector<EyeView>& eyes) override {
        eyes.clear();
        for (float side : {-0.032f, 0.032f}) {
            EyeView eye;
            eye.Target = std::make_shared<RenderTexture>(64, 64);
            eye.Position = {side, 0, 0};
            eyes.push_back(eye);
        }
        return true;
    }
    void EndEyes() override {}
};

struct ShadowScene {
    ShadowScene() {
        render = &scene.AddSystem<RenderSystem>(std::make_unique<NullRenderBackend>(64, 64));
        auto feature = std::make_unique<FrameProbe>();
        probe = feature.get();
        render->AddFeature(std::move(feature));
        GameObject& eye = scene.CreateObject("Eye");
        eye.SetTag("MainCamera");
        camera = &eye.AddComponent<Camera>();
        GameObject& sun = scene.CreateObject("Sun");
        sun.GetTransform().SetRotation(Quat::Euler(50, 30, 0));
        light = &sun.AddComponent<Light>();
        light->Type = LightType::Directional;
        light->Shadows = LightShadows::Soft;
        for (const char* shader : {Shaders::Standard, Shaders::UnlitColor}) {
            GameObject& cube = scene.CreateObject(shader);
            cube.GetTransform().SetPosition({0, 0, 3});
            cube.AddComponent<MeshRenderer>().SetSharedMaterial(std::make_shared<Material>(shader));
        }
    }
    Scene scene{"shadows"};
    RenderSystem* render = nullptr;
    FrameProbe* probe = nullptr;
    Camera* camera = nullptr;
    Light* light = nullptr;
};

TEST(ShadowView, OneMapPerViewFittedToItAndCastByTheOpaqueLitDraws) {
    ShadowScene t;
    t.render->SetShadowDistance(8.0f);
    t.scene.Step(0.02f);
    ASSERT_EQ(t.probe->Shadows.size(), 1u);
    EXPECT_EQ(t.probe->PassShadows, std::vector<int>{0});
    const ShadowView& shadow = t.probe->Shadows[0];
    EXPECT_TRUE(shadow.Soft);
    ASSERT_EQ(shadow.Casters.size(), 1u) << "the unlit cube casts none";
    EXPECT_EQ(shadow.Casters[0].Source, t.scene.Find(Shaders::Standard));
    // What the camera sees up to the shadow distance lies inside the map; well beyond it does not.
    const auto inside = [&](Vec3 world) {
        const Vec3 p = shadow.ViewProjection.MultiplyPoint(world);
        return std::abs(p.x) <= 1.0f && std::abs(p.y) <= 1.0f && std::abs(p.z) <= 1.0f;
    };
    EXPECT_TRUE(inside({0, 0, 3}));
    EXPECT_TRUE(inside({0, 0, 7.9f}));
    EXPECT_TRUE(inside({0, 0, 0.5f}));
    EXPECT_FALSE(inside({0, 0, 40}));
    // The map looks along the light: a point further along its rays lies deeper in the map.
    const Vec3 ray = t.light->GetTransform().GetForward();
    EXPECT_GT(shadow.ViewProjection.MultiplyPoint(Vec3{0, 0, 3} + ray).z, shadow.ViewProjection.MultiplyPoint({0, 0, 3}).z);
}

TEST(ShadowView, BothEyesShareOneMap) {
    ShadowScene t;
    TwoEyes eyes;
    t.render->SetStereoDisplay(&eyes);
    t.scene.Step(0.02f);
    EXPECT_EQ(t.probe->Shadows.size(), 1u);
    EXPECT_EQ(t.probe->PassShadows, (std::vector<int>{0, 0})) << "each eye's pass receives the one map";
}

TEST(ShadowView, NoneWhenTheLightOrTheRendererHasShadowsOff) {
    ShadowScene t;
    t.light->Shadows = LightShadows::None;
    t.scene.Step(0.02f);
    EXPECT_TRUE(t.probe->Shadows.empty());
    EXPECT_EQ(t.probe->PassShadows, std::vector<int>{-1});
    t.light->Shadows = LightShadows::Hard;
    t.render->SetShadows(false);
    t.scene.Step(0.02f);
    EXPECT_TRUE(t.probe->Shadows.empty());
    t.render->SetShadows(true);
    t.scene.Step(0.02f);
    ASSERT_EQ(t.probe->Shadows.size(), 1u);
    EXPECT_FALSE(t.probe->Shadows[0].Soft);
}

} // namespace
