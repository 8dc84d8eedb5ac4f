// The controls room drawn offscreen, as the player sees it on entering: each control on the table
// in its colours, the door and its handle, and the labels with their texts. Checked on the saved
// screenshot at the points where each part lands in the image.

#include "tests/platform/render/RenderTestSupport.h"

#include "modules/Modules.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/render/Camera.h"
#include "platform/render/ui/UiRenderFeature.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Text.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace {

using eng::Color32;
using eng::Vec3;

// Both the offscreen backend and the camera get this size, so a pixel computed from the camera is
// the same pixel in the image.
constexpr int kWidth = 960;
constexpr int kHeight = 540;

// One row of the parts test: where to look and which colour to expect there. PrintTo makes
// GoogleTest name the part in its messages instead of dumping the struct's bytes.
struct Look {
    const char* part;                 // object path in the room
    Vec3 offset;                      // from that object, to a point on its visible face
    bool (*matches)(Color32);
    const char* what;
    friend void PrintTo(const Look& l, std::ostream* os) { *os << l.part; }
};

// These tests accept broad ranges, since lighting shifts the drawn colours, and the ranges
// overlap: (130, 95, 60) passes both Wood and Brass. A match therefore shows that the point looks
// as expected, not which part was hit.
bool Red(Color32 c) { return c.r > 110 && c.r > 2 * c.g && c.r > 2 * c.b; }
bool Yellow(Color32 c) { return c.r > 140 && c.g > 100 && c.b < c.g / 2; }
bool Dark(Color32 c) { return c.r < 70 && c.g < 70 && c.b < 70; }
bool Wood(Color32 c) { return c.r > c.g && c.g > c.b && c.r > 90 && c.b < 100; }
bool Brass(Color32 c) { return c.r > 120 && c.g > 90 && c.b < c.g; }

// Loads and draws the room afresh for each test, then leaves the camera and the decoded screenshot
// for the test to sample.
class ControlsRoomView : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterModules(eng::TypeRegistry::Global()); }

    void SetUp() override {
        std::string error;
        auto backend = eng::CreateOffscreenBackend(kWidth, kHeight, error);
        // Without offscreen rendering the test is skipped, not failed. The skip returns from SetUp
        // at once, so the null backend is never handed to the render system.
        if (!backend) GTEST_SKIP() << "EGL surfaceless offscreen rendering is unavailable: " << error;
        auto& render = scene.AddSystem<eng::RenderSystem>(std::move(backend));
        render.AddFeature(std::make_unique<eng::UiRenderFeature>());
        auto& resources = scene.AddSystem(std::make_shared<eng::ResourceStore>(eng::ResourceStore::DefaultAssetsRoot()));
        // The loader is given the resource store, so the store has to be in the scene before the
        // room is loaded.
        eng::SceneLoader(eng::TypeRegistry::Global(), &resources)
            .LoadFile(scene, eng::ResourceStore::DefaultAssetsRoot() / "scenes" / "controls-room.json");
        scene.NotifyLoaded();
        // 15 frames of 0.02 s make 0.3 s.
        for (int i = 0; i < 15; ++i) scene.Step(0.02f);  // past the start-up fade from black
        camera = eng::Camera::Main(scene);
        ASSERT_NE(camera, nullptr);
        camera->PixelWidth = kWidth;
        camera->PixelHeight = kHeight;
        // One more frame after the camera's size is set, so the screenshot and the later
        // projections work from the same camera settings.
        scene.Step(0.02f);
        ASSERT_TRUE(render.SaveScreenshot(dir.File("controls-room.png"), error)) << error;
        ASSERT_TRUE(eng::Bitmap::LoadPng(dir.File("controls-room.png"), image, error)) << error;
    }

    Color32 At(Vec3 world) const {
        int x = 0;
        int y = 0;
        render_test::ToPixel(*camera, world, x, y);
        // The median of a small box around the pixel keeps one stray pixel, such as an edge or a
        // highlight, from deciding the colour.
        return render_test::MedianColor(image, {x - 2, y - 2, x + 3, y + 3});
    }

    eng::Scene scene{"controls-room"};
    testing_support::TempDir dir;
    eng::Camera* camera = nullptr;
    eng::Bitmap image;
};

// Joins the room's setup to a Look parameter, so the room is loaded and drawn again for each part.
class ControlsRoomParts : public ControlsRoomView, public ::testing::WithParamInterface<Look> {};

TEST_P(ControlsRoomParts, EachPartShowsInItsColour) {
    const Look& look = GetParam();
    eng::GameObject* part = scene.FindByPath(look.part);
    ASSERT_NE(part, nullptr);
    // The offset is added along the world's axes; a part's own rotation does not turn it.
    const Color32 c = At(part->GetTransform().GetPosition() + look.offset);
    EXPECT_TRUE(look.matches(c)) << look.what << " at " << look.part << ": " << int(c.r) << ", " << int(c.g) << ", " << int(c.b);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, ControlsRoomParts,
    ::testing::Values(Look{"PushButton/Cap", {0, 0.012f, -0.01f}, Red, "the button's red cap"},
                      Look{"Slider/Knob", {0, 0.012f, -0.015f}, Yellow, "the slider's yellow knob"},
                      Look{"Joystick/Pivot/Stick/Knob", {0, 0, -0.015f}, Red, "the joystick's red knob"},
                      Look{"Lever/Pivot/Handle/Knob", {0, 0, -0.015f}, Dark, "the lever's black knob"},
                      Look{"Door/Panel/PanelModel", {0, 0.3f, -0.03f}, Wood, "the door's wooden panel"},
                      Look{"Door/Panel/HandlePivot/HandleModel/Bar", {0, 0, 0}, Brass, "the door's brass handle"}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so
        // "PushButton/Cap" becomes "PushButton_Cap".
        std::string name = info.param.part;
        for (char& ch : name) ch = ch == '/' ? '_' : ch;
        return name;
    });

TEST_F(ControlsRoomView, LabelsShowTheirTextsLightOnDark) {
    // Labels show what they were given (the first frames' values of the controls).
    const eng::GameObject* slider = scene.FindByPath("SliderLabel/Text");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetComponent<eng::Text>()->GetText(), "Slider: 50 %");
    // The label's panel is dark around its light letters.
    const Vec3 centre = scene.FindByPath("SliderLabel")->GetTransform().GetPosition();
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Opposite corners of a 0.26 m by 0.06 m area around the label's centre. The upper one comes
    // first because image rows count downwards while world y points up.
    render_test::ToPixel(*camera, centre + Vec3{-0.13f, 0.03f, 0}, x0, y0);
    render_test::ToPixel(*camera, centre + Vec3{0.13f, -0.03f, 0}, x1, y1);
    const render_test::PixelRect box{x0, y0, x1, y1};
    // The letters cover less than half of the box, so its median is the panel's colour.
    EXPECT_TRUE(Dark(render_test::MedianColor(image, box)));
    // Letters are counted as pixels that stand out from the panel's own median, so no exact text
    // colour is assumed; more than 20 are needed.
    EXPECT_GT(render_test::CountDifferent(image, box, render_test::MedianColor(image, box), 120), 20) << "letters";
}

} // namespace
