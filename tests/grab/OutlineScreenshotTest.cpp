// What a person sees on the real OpenGL backend (offscreen): the grabbable the right hand is closest
// to has a line of the effect's colour around it, and none once the hand has moved away.

#include "tests/grab/GrabRig.h"

#include "grab/GrabbableHighlight.h"
#include "grab/Outline.h"
#include "grab/OutlineEffect.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/gl/GlBackends.h"
#include "platform/scene/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

using testing_support::GrabRig;

namespace {

// Renders real frames offscreen and judges the outline by the colours of single pixels. The first
// test goes the whole way from a hand nearing a cube, through the highlight and the effect it puts
// on the main camera, to the line on screen; the second sets up outlines and effect directly to
// look at the border between two colours. A frame has to be stepped before it is read back, and
// where no offscreen context can be made the tests are skipped.
constexpr int kSize = 200;
const eng::Color32 kLine{30, 240, 90, 255};

// Allows 3 steps of 255 per channel for rounding on the graphics side: 30 matches 33 but not 34.
// Alpha is not compared.
bool Near(eng::Color32 a, eng::Color32 b) {
    return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
}

int CountLinePixels(const eng::Bitmap& image) {
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) count += Near(image.GetPixel(x, y), kLine) ? 1 : 0;
    }
    return count;
}

TEST(OutlineScreenshot, TheClosestGrabbableHasALineOfTheSetColourAroundItAndNoneOnceTheHandLeaves) {
    std::string error;
    auto backend = eng::CreateOffscreenBackend(kSize, kSize, error);
    // The skip leaves the test at once, before the empty backend could be handed to the render
    // system.
    if (!backend) GTEST_SKIP() << "EGL surfaceless offscreen rendering is unavailable: " << error;
    GrabRig rig;
    auto& render = rig.scene->AddSystem<eng::RenderSystem>(std::move(backend));
    const eng::Vec3 cubeAt = rig.right.controller->GetPosition() + eng::Vec3{0, 0, 0.3f};
    eng::GameObject& head = rig.scene->CreateObject("Head");
    head.SetTag("MainCamera");
    head.GetTransform().SetPosition(cubeAt + eng::Vec3{0, 0, -0.8f});
    auto& camera = head.AddComponent<eng::Camera>();
    camera.ClearFlags = eng::CameraClearFlags::SolidColor;
    camera.BackgroundColor = eng::Color(0.1f, 0.1f, 0.15f, 1);
    camera.NearClipPlane = 0.05f;
    Orvo::Grabbable& cube = rig.AddCube("Cube", cubeAt, [](eng::GameObject& go, Orvo::Grabbable&) {
        go.GetTransform().SetLocalScale(eng::Vec3::One() * 0.1f);
        auto material = std::make_shared<eng::Material>(eng::Shaders::UnlitColor);
        material->SetColor(eng::Color32(200, 40, 40, 255));
        go.AddComponent<eng::MeshRenderer>().SetSharedMaterial(material);
        // The highlight is added after the renderer, so the object already has something to
        // outline.
        go.AddComponent<Orvo::GrabbableHighlight>();
    });
    // The effect does not exist until the highlight has run a frame, so its colour and thickness
    // can be set only afterwards.
    rig.Step();
    auto* effect = camera.GetComponent<Orvo::OutlineEffect>();
    ASSERT_NE(effect, nullptr);
    // The colour on screen is the square of the one set here, so square roots are passed in: 30 /
    // 255 is 0.118, its root 0.343, and squaring that gives 30 again.
    effect->lineColor0 = eng::Color(std::sqrt(30 / 255.0f), std::sqrt(240 / 255.0f), std::sqrt(90 / 255.0f), 1);
    effect->lineThickness = 3.0f;
    auto read = [&] {
        eng::Bitmap image;
        std::string readError;
        // An EXPECT and not an ASSERT, because the lambda returns a value and ASSERT needs a void
        // function. After a failed read the bitmap comes back unfilled.
        EXPECT_TRUE(render.ReadLastFrame(image, readError)) << readError;
        return image;
    };
    rig.Step();
    EXPECT_EQ(CountLinePixels(read()), 0) << "nothing is outlined before a hand comes";

    rig.MoveHand(rig.right, cubeAt, 8);
    ASSERT_EQ(rig.right.tracker->ClosestGrabbable, &cube);
    eng::Bitmap near = read();
    // The front face's silhouette, and the line just outside each of its sides.
    const eng::Vec3 low = camera.WorldToScreenPoint(cubeAt + eng::Vec3{-0.05f, -0.05f, -0.05f});
    const eng::Vec3 high = camera.WorldToScreenPoint(cubeAt + eng::Vec3{0.05f, 0.05f, -0.05f});
    // Rounding outwards keeps the box from falling inside the cube. With edges at 80.4 and 119.6,
    // x0 is 80 and x1 is 120.
    const int x0 = static_cast<int>(std::floor(low.x)), x1 = static_cast<int>(std::ceil(high.x));
    // Screen points count y from the bottom and image rows from the top, so the rows are flipped
    // and the high corner gives the upper row: a y of 150 becomes row 49.
    const int y0 = kSize - 1 - static_cast<int>(std::ceil(high.y)), y1 = kSize - 1 - static_cast<int>(std::floor(low.y));
    const int midX = (x0 + x1) / 2, midY = (y0 + y1) / 2;
    EXPECT_TRUE(Near(near.GetPixel(midX, midY), {200, 40, 40, 255})) << "the cube keeps its colour";
    EXPECT_TRUE(Near(near.GetPixel(x1 + 1, midY), kLine));
    EXPECT_TRUE(Near(near.GetPixel(x0 - 2, midY), kLine));
    EXPECT_TRUE(Near(near.GetPixel(midX, y0 - 2), kLine));
    EXPECT_TRUE(Near(near.GetPixel(midX, y1 + 1), kLine));
    EXPECT_FALSE(Near(near.GetPixel(x1 + 8, midY), kLine)) << "the line is as wide as set, no wider";
    // Asks for at least two pixels of line along each of the four sides. A cube 40 pixels wide
    // needs more than 320, which a few stray matches could not reach.
    EXPECT_GT(CountLinePixels(near), 4 * (x1 - x0) * 2);

    rig.MoveHand(rig.right, cubeAt + eng::Vec3{0.4f, 0, -0.2f}, 8);
    EXPECT_EQ(rig.right.tracker->ClosestGrabbable, nullptr);
    EXPECT_EQ(CountLinePixels(read()), 0);
}

TEST(OutlineScreenshot, OutlinesOfDifferentColoursThatTouchAreSeparatedByALineOnlyWhenAsked) {
    for (bool between : {false, true}) {
        SCOPED_TRACE(between ? "lines between colours" : "no lines between colours");
        std::string error;
        auto backend = eng::CreateOffscreenBackend(kSize, kSize, error);
        if (!backend) GTEST_SKIP() << "EGL surfaceless offscreen rendering is unavailable: " << error;
        eng::Scene scene("touching");
        auto& render = scene.AddSystem<eng::RenderSystem>(std::move(backend));
        eng::GameObject& head = scene.CreateObject("Head");
        head.SetTag("MainCamera");
        auto& camera = head.AddComponent<eng::Camera>();
        camera.ClearFlags = eng::CameraClearFlags::SolidColor;
        camera.BackgroundColor = eng::Color(0.1f, 0.1f, 0.15f, 1);
        auto& effect = head.AddComponent<Orvo::OutlineEffect>();
        // Without scaling, the thickness stays 2 pixels whatever the image height.
        effect.scaleWithScreenSize = false;
        effect.lineThickness = 2.0f;
        effect.lineIntensity = 1.0f;
        // With no fill the inside of each cube keeps its own red, which the last check relies on.
        effect.fillAmount = 0.0f;
        effect.lineColor0 = eng::Color::White();
        effect.lineColor1 = eng::Color::White();
        effect.addLinesBetweenColors = between;
        for (int index = 0; index < 2; ++index) {
            eng::GameObject& cube = scene.CreateObject("Cube" + std::to_string(index));
            // Cubes half a metre wide, centred 0.25 m either side of the middle, share the plane x
            // = 0, which falls on the image's centre column.
            cube.GetTransform().SetPosition({index == 0 ? -0.25f : 0.25f, 0, 2});
            cube.GetTransform().SetLocalScale(eng::Vec3::One() * 0.5f);
            auto material = std::make_shared<eng::Material>(eng::Shaders::UnlitColor);
            material->SetColor(eng::Color32(200, 40, 40, 255));
            cube.AddComponent<eng::MeshRenderer>().SetSharedMaterial(material);
            cube.AddComponent<Orvo::Outline>().color = index;
        }
        scene.Step(0.02f);
        scene.Step(0.02f);
        eng::Bitmap image;
        ASSERT_TRUE(render.ReadLastFrame(image, error)) << error;
        // Where the two cubes meet, in the middle of the image.
        int white = 0;
        // Looks at seven columns, 97 to 103, since the exact place of the line may vary by a pixel
        // or so.
        for (int x = kSize / 2 - 3; x <= kSize / 2 + 3; ++x) white += Near(image.GetPixel(x, kSize / 2), {255, 255, 255, 255}) ? 1 : 0;
        // Tests both directions: white must appear when the option is on and be absent when it is
        // off.
        EXPECT_EQ(white > 0, between) << white << " white pixels where the cubes meet";
        EXPECT_TRUE(Near(image.GetPixel(kSize / 2 - 20, kSize / 2), {200, 40, 40, 255})) << "inside a cube";
    }
}

} // namespace
