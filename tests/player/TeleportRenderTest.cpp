// What the player sees, drawn offscreen: the teleport arc and the marker while aiming, and the fade
// panel darkening the view. Checked on the frames the renderer produced.

#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Shader.h"
#include "platform/render/gl/GlBackends.h"
#include "platform/render/ui/UiRenderFeature.h"
#include "player/ScreenFader.h"
#include "tests/player/TeleportRig.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using testing_support::TeleportRig;

namespace {

// The offscreen target and the camera both take this size, so pixel 128, 128 is the middle of the
// view.
constexpr int kSize = 256;
const eng::Color kFloor{0.5f, 0.5f, 0.5f, 1.0f};
// As bytes this is about 26, 77 and 255, which falls inside the windows that MarkerBlue tests.
const eng::Color kMarker{0.1f, 0.3f, 1.0f, 1.0f};

// Gives the object a mesh and a material of its own. The shader is unlit, so the colour in the
// frame comes from the material and not from any lamp, which lets the tests match fixed colour
// ranges.
void Paint(eng::GameObject& go, eng::PrimitiveMesh shape, eng::Color color) {
    auto& renderer = go.AddComponent<eng::MeshRenderer>();
    renderer.Mesh = shape;
    auto material = std::make_shared<eng::Material>(eng::Shaders::UnlitColor);
    material->SetColor(color);
    renderer.SetSharedMaterial(material);
}

int CountPixels(const eng::Bitmap& image, const std::function<bool(eng::Color32)>& match) {
    int n = 0;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) n += match(image.GetPixel(x, y)) ? 1 : 0;
    }
    return n;
}

// Grey can't pass, because its channels are equal and green above 150 with red below 110 excludes
// that. The floor and the background therefore add nothing to the count.
bool ArcGreen(eng::Color32 c) { return c.g > 150 && c.r < 110 && c.b < 110; }
bool MarkerBlue(eng::Color32 c) { return c.b > 200 && c.r < 60 && c.g > 50 && c.g < 110; }
int Brightness(eng::Color32 c) { return (c.r + c.g + c.b) / 3; }

// The teleport rig on a visible floor, seen from the side and above, so the whole arc shows.
class TeleportView : public ::testing::Test {
protected:
    // Skipping returns from here and the test body does not run, so the null pointers below are
    // never used on a machine that can't render.
    void SetUp() override {
        std::string error;
        auto backend = eng::CreateOffscreenBackend(kSize, kSize, error);
        if (!backend) GTEST_SKIP() << "EGL surfaceless offscreen rendering is unavailable: " << error;
        render = &rig.scene->AddSystem<eng::RenderSystem>(std::move(backend));
        render->AddFeature(std::make_unique<eng::UiRenderFeature>());

        eng::GameObject& floor = rig.scene->CreateObject("FloorView");
        floor.GetTransform().SetLocalScale({40.0f, 1.0f, 40.0f});
        Paint(floor, eng::PrimitiveMesh::Plane, kFloor);
        // As a child of the rig's marker the ring moves, shows and hides with it, so counting blue
        // pixels tells whether the marker is visible.
        eng::GameObject& ring = rig.scene->CreateObject("Ring", &rig.marker->GetTransform());
        ring.GetTransform().SetLocalScale({0.6f, 0.02f, 0.6f});
        Paint(ring, eng::PrimitiveMesh::Cylinder, kMarker);

        eng::GameObject& eye = rig.scene->CreateObject("Eye");
        eye.SetTag("MainCamera");
        // Yaw 90 looks along +x, across an arc that runs along +z at x = 0. Pitched down 30
        // degrees from 2 m up, the middle ray meets the floor about 3.46 m ahead, near x = 0.96
        // and z = 1, which is beside the arc.
        eye.GetTransform().SetPositionAndRotation({-2.5f, 2.0f, 1.0f}, eng::Quat::Euler(30.0f, 90.0f, 0.0f));
        camera = &eye.AddComponent<eng::Camera>();
        camera->ClearFlags = eng::CameraClearFlags::SolidColor;
        camera->BackgroundColor = {0.1f, 0.1f, 0.1f, 1.0f};
        camera->NearClipPlane = 0.01f;
        camera->PixelWidth = kSize;
        camera->PixelHeight = kSize;
        fader = &eye.AddComponent<Orvo::ScreenFader>();
        // Must be set before NotifyLoaded, so that loading starts no fade that would darken the
        // frames.
        fader->FadeOnSceneLoaded = false;
        rig.scene->NotifyLoaded();
    }

    // Steps the scene once and reads the frame which that step drew, so each call also moves the
    // game on by one step. A failed read is reported but the image is still returned.
    eng::Bitmap Frame() {
        rig.Step();
        eng::Bitmap image;
        std::string error;
        EXPECT_TRUE(render->ReadLastFrame(image, error)) << error;
        return image;
    }

    TeleportRig rig;
    eng::RenderSystem* render = nullptr;
    eng::Camera* camera = nullptr;
    Orvo::ScreenFader* fader = nullptr;
};

} // namespace

TEST_F(TeleportView, TheArcAndAValidMarkerAreDrawnWhileAiming) {
    const eng::Bitmap idle = Frame();
    EXPECT_EQ(CountPixels(idle, ArcGreen), 0);
    EXPECT_EQ(CountPixels(idle, MarkerBlue), 0);

    rig.HoldB(true);
    // Two steps here and one more inside Frame give the arc three steps of aiming before it is
    // looked at.
    rig.Step(2);
    ASSERT_TRUE(rig.teleport->IsValidTarget());
    const eng::Bitmap aiming = Frame();
    EXPECT_GT(CountPixels(aiming, ArcGreen), 100);
    EXPECT_GT(CountPixels(aiming, MarkerBlue), 100);

    // An invalid target hides the marker; after three steps the arc turns red.
    rig.teleport->ValidLayers = eng::LayerMask{0};
    rig.Step(3);
    const eng::Bitmap invalid = Frame();
    EXPECT_EQ(CountPixels(invalid, MarkerBlue), 0);
    EXPECT_EQ(CountPixels(invalid, ArcGreen), 0);
    EXPECT_GT(CountPixels(invalid, [](eng::Color32 c) { return c.r > 150 && c.g < 110 && c.b < 110; }), 100);
}

TEST_F(TeleportView, TheFadePanelDarkensTheView) {
    // Reads one pixel only, which is enough because the middle ray falls on bare floor.
    const auto floorMiddle = [&](const eng::Bitmap& image) { return Brightness(image.GetPixel(kSize / 2, kSize / 2)); };
    const int clear = floorMiddle(Frame());
    ASSERT_GT(clear, 100);  // the grey floor

    fader->updateImageAlpha(1.0f);
    EXPECT_LE(floorMiddle(Frame()), 2);

    fader->updateImageAlpha(0.5f);
    // Half opacity should leave half the brightness: a clear value of 128 would give about 64,
    // with 4 levels allowed for rounding.
    EXPECT_NEAR(floorMiddle(Frame()), clear / 2, 4);

    fader->SetFadeLevel(0.0f);
    // The new level gets ten steps to take effect before the view must match the first reading
    // exactly.
    rig.Step(10);
    EXPECT_EQ(floorMiddle(Frame()), clear);
}
