// Real frames from the OpenGL backend on an offscreen EGL context (Mesa's software rasteriser here):
// shapes, lights, lines, particles, render textures and the render-image step, checked by the
// colours of image regions; and the status line drawn over the output.

#include "tests/platform/render/RenderTestSupport.h"

#include "app/ScreenTextPanel.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderImageHandler.h"
#include "platform/render/ShaderLibrary.h"
#include "platform/render/Texture2D.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace eng;
using render_test::ColorNear;
using render_test::MedianColor;
using render_test::Project;

namespace {

// Draws small scenes and compares patches of the resulting bitmaps with the colours the scene
// should give there. A test makes a backend, hands its ownership to a TestScene, adds objects and
// calls Draw, which returns the frame with rows counted from the top. ToPixel and Project turn
// world positions into the pixels to sample, so expectations follow the camera and no pixel
// positions have to be worked out by hand. Many tests draw, change one thing and draw again, so
// that the difference between two frames is due to that change.
constexpr int kSize = 256;
const Color32 kBackground32 = Color32::From(render_test::kBackground);

TEST(OffscreenRender, EachPrimitiveShowsItsColourWhereItStandsAndTheBackgroundElsewhere) {
    RENDER_TEST_OFFSCREEN_OR_SKIP(backend, kSize, kSize);
    render_test::TestScene t(std::move(backend));
    struct Case {
        PrimitiveMesh Shape;
        Vec3 Position;
        Color32 Color;
    };
    // Every shape faces the camera with a flat-coloured side, at a distance where it covers a patch.
    const Case cases[] = {
        {PrimitiveMesh::Cube, {-1.2f, 0.8f, 5}, {220, 40, 40}},   {PrimitiveMesh::Sphere, {0, 0.8f, 5}, {40, 200, 60}},
        {PrimitiveMesh::Capsule, {1.2f, 0.5f, 5}, {50, 60, 230}}, {PrimitiveMesh::Cylinder, {-1.2f, -1.0f, 5}, {230, 200, 40}},
        {PrimitiveMesh::Quad, {0, -1.0f, 5}, {200, 50, 200}},
    };
    for (const Case& c : cases) t.AddShape("shape", c.Shape, c.Position, {0.6f, 0.6f, 0.6f}, c.Color);
    // A plane faces up: seen from above it is a patch of its colour.
    t.AddShape("plane", PrimitiveMesh::Plane, {1.2f, -1.6f, 5}, {0.8f, 1, 0.8f}, Color32(60, 220, 220)).GetTransform().SetEulerAngles({-90, 0, 0});
    Bitmap image = t.Draw();
    ASSERT_EQ(image.GetWidth(), kSize);

    for (const Case& c : cases) {
        int x = 0, y = 0;
        render_test::ToPixel(*t.Camera, c.Position, x, y);
        // Rectangles leave out their right and bottom edges, so this is a patch of five by five
        // pixels centred on the shape. The median ignores a few odd pixels, and the tolerance of 2
        // allows for rounding.
        EXPECT_TRUE(ColorNear(MedianColor(image, {x - 2, y - 2, x + 3, y + 3}), c.Color, 2)) << "shape " << static_cast<int>(c.Shape);
    }
    int x = 0, y = 0;
    render_test::ToPixel(*t.Camera, {1.2f, -1.6f, 5}, x, y);
    EXPECT_TRUE(ColorNear(MedianColor(image, {x - 2, y - 2, x + 3, y + 3}), {60, 220, 220}, 2)) << "plane";
    // Two opposite corners that no shape reaches.
    EXPECT_TRUE(ColorNear(MedianColor(image, {0, 0, 8, 8}), kBackground32, 1));
    EXPECT_TRUE(ColorNear(MedianColor(image, {kSize - 8, kSize - 8, kSize, kSize}), kBackground32, 1));
}

TEST(OffscreenRender, NearerShapesHideFartherOnesAndFacesAreOneSided) {
    RENDER_TEST_OFFSCREEN_OR_SKIP(backend, kSize, kSize);
    render_test::TestScene t(std::move(backend));
    t.AddShape("far", PrimitiveMesh::Cube, {0, 0, 6}, {2, 2, 0.2f}, Color32(200, 30, 30));
    t.AddShape("near", PrimitiveMesh::Cube, {0, 0, 4}, {0.5f, 0.5f, 0.5f}, Color32(30, 200, 30));
    // The camera stands inside this cube: from within, its faces point away and are not drawn.
    t.AddShape("around", PrimitiveMesh::Cube, {0, 0, 0}, {1, 1, 1}, Color32(250, 250, 250));
    Bitmap image = t.Draw();
    EXPECT_TRUE(ColorNear(MedianColor(image, {kSize / 2 - 3, kSize / 2 - 3, kSize / 2 + 3, kSize / 2 + 3}), {30, 200, 30}, 2));
    // This patch lies on the front face of the far cube, whose centre is at 6 and thickness 0.2,
    // hence z = 5.9. Seen from the origin the near cube, 0.25 wide to each side at z = 3.75,
    // covers that face out to 0.25 / 3.75 * 5.9, about 0.39, so 0.7 to 0.9 is clear of it.
    render_test::PixelRect farPatch = Project(*t.Camera, {{0.7f, 0.7f, 5.9f}, {0.9f, 0.9f, 5.9f}});
    EXPECT_TRUE(ColorNear(MedianColor(image, farPatch), {200, 30, 30}, 2));
    // Were the inner faces of the surrounding cube drawn, this corner would be nearly white.
    EXPECT_TRUE(ColorNear(MedianColor(image, {0, 0, 8, 8}), kBackground32, 1));
}

TEST(OffscreenRender, LitSurfacesFollowTheDirectionalLightAndPointLights) {
    RENDER_TEST_OFFSCREEN_OR_SKIP(backend, kSize, kSize);
    render_test::TestScene t(std::move(backend));
    t.Render->SetAmbientLight(Color(0.2f, 0.2f, 0.2f));
    // A wall facing the camera, lit head-on by the sun: ambient plus full light.
    t.AddShape("wall", PrimitiveMesh::Quad, {-1, 0, 5}, {1.5f, 1.5f, 1}, Color::White(), Shaders::Standard);
    // A second wall turned away from the sun (facing +x) gets the ambient only, unless a lamp is near.
    auto& side = t.AddShape("side", PrimitiveMesh::Quad, {1.2f, 0, 5}, {1.5f, 1.5f, 1}, Color::White(), Shaders::Standard);
    side.GetTransform().SetEulerAngles({0, -60, 0});
    GameObject& sun = t.Scene.CreateObject("Sun");
    auto& light = sun.AddComponent<Light>();
    light.Type = LightType::Directional;
    light.Intensity = 0.6f;
    // A light shines along its object's forward axis, so this one points away from the camera,
    // straight at the wall.
    sun.GetTransform().SetForward({0, 0, 1});

    int wx = 0, wy = 0, sx = 0, sy = 0;
    Bitmap image = t.Draw();
    render_test::ToPixel(*t.Camera, {-1, 0, 5}, wx, wy);
    render_test::ToPixel(*t.Camera, {1.2f, 0, 5}, sx, sy);
    // Ambient 0.2 plus sun 0.6 on a white surface facing the light gives 0.8, or 204 of 255.
    EXPECT_TRUE(ColorNear(MedianColor(image, {wx - 2, wy - 2, wx + 3, wy + 3}), Color32::From(Color(0.8f, 0.8f, 0.8f)), 3));
    const Color32 unlitSide = MedianColor(image, {sx - 2, sy - 2, sx + 3, sy + 3});
    // The limit is 204 - 40 = 164. With cosine shading a turn of 60 degrees halves the sun's
    // share: 0.2 + 0.6 * 0.5 = 0.5, about 128.
    EXPECT_LT(unlitSide.r, 0.8f * 255 - 40);

    // A lamp in front of the turned wall brightens it; switched off, it does not.
    GameObject& lamp = t.Scene.CreateObject("Lamp");
    // The lamp is (0.8, 0, -0.7) from the wall's centre, a distance of about 1.06 and so well
    // inside its range of 4, and almost straight along the wall's normal.
    lamp.GetTransform().SetPosition({2.0f, 0, 4.3f});
    auto& point = lamp.AddComponent<Light>();
    point.Type = LightType::Point;
    point.Range = 4.0f;
    point.Intensity = 2.0f;
    image = t.Draw();
    // Only a clear rise is asked for, which leaves the exact falloff of the lamp open.
    EXPECT_GT(MedianColor(image, {sx - 2, sy - 2, sx + 3, sy + 3}).r, unlitSide.r + 30);
    point.SetEnabled(false);
    image = t.Draw();
    // The frame must return to the earlier measurement, which shows that nothing of the lamp is
    // kept between frames.
    EXPECT_TRUE(ColorNear(MedianColor(image, {sx - 2, sy - 2, sx + 3, sy + 3}), unlitSide, 1));
}

TEST(OffscreenRender, AHiddenRendererIsNotDrawnAndNeitherIsAnInactiveObject) {
    RENDER_TEST_OFFSCREEN_OR_SKIP(backend, kSize, kSize);
    render_test::TestScene t(std::move(backend));
    // The wall fills the view behind both boards, so a board that is gone shows the wall's colour,
    // which differs from the background's.
    t.AddShape("wall", PrimitiveMesh::Quad, {0, 0, 6}, {6, 6, 1}, Color32(90, 90, 160));
    GameObject& board = t.AddShape("board", PrimitiveMesh::Cube, {-0.8f, 0, 5}, {1, 1, 0.05f}, Color32(30, 70, 50));
    GameObject& other = t.AddShape("other", PrimitiveMesh::Cube, {0.8f, 0, 5}, {1, 1, 0.05f}, Color32(200, 120, 40));
    int bx = 0, by = 0, ox = 0, oy = 0;
    render_test::ToPixel(*t.Camera, {-0.8f, 0, 5}, bx, by);
    render_test::ToPixel(*t.Camera, {0.8f, 0, 5}, ox, oy);
    Bitmap image = t.Draw();
    EXPECT_TRUE(ColorNear(MedianColor(image, {bx - 3, by - 3, bx + 3, by + 3}), {30, 70, 50}, 2));
    // The two ways of hiding are tried side by side: one board has its renderer disabled, the
    // other has its whole object made inactive.
    board.GetComponent<MeshRenderer>()->SetEnabled(false);
    other.SetActive(false);
    image = t.Draw();
    EXPECT_TRUE(ColorNear(MedianColor(image, {bx - 3, by - 3, bx + 3, by + 3}), {90, 90, 160}, 2));
    EXPECT_TRUE(ColorNear(MedianColor(image, {ox - 3, oy - 3, ox + 3, oy + 3}), {90, 90, 160}, 2));
}

TEST(OffscreenRender, LinesAreDrawnAlongTheirPointsInTheirColours) {
    RENDER_TEST_OFFSCREEN_OR_SKIP(backend, kSize, kSize);
    render_test::TestScene t(std::move(backend));
    GameObject& pointer = t.Scene.CreateObject("Pointer");
    pointer.GetTransform().SetPosition({0, -0.5f, 3});
    auto& line = pointer.AddComponent<LineRenderer>();
    // The points are now relative to the object at (0, -0.5, 3), so the line runs from (-1, -0.5,
    // 3) to (1, -0.5, 3). Taken as world positions they would lie at z = 0, and the check below
    // would miss them.
    line.UseWorldSpace = false;
    line.SetPositions({{-1, 0, 0}, {1, 0, 0}});
    line.StartColor = line.EndColor = Color32(250, 230, 20);
    line.StartWidth = line.EndWidth = 0.08f;
    Bitmap image = t.Draw();
    int x = 0, y = 0;
    render_test::ToPixel(*t.Camera, {0, -0.5f, 3}, x, y);
    // The line is thin, so a single pixel is read here and not the median of a patch.
    EXPECT_TRUE(ColorNear(image.GetPixel(x, y), {250, 230, 20}, 2));
    // This point is 0.2 above the line, well beyond its half width of 0.04.
    render_test::ToPixel(*t.Camera, {0, -0.3f, 3}, x, y);
    EXPECT_TRUE(ColorNear(image.GetPixel(x, y), kBackground32, 1));
    line.SetEnabled(false);
    image = t.Draw();
    render_test::ToPixel(*t.Camera, {0, -0.5f, 3}, x, y);
    EXPECT_TRUE(ColorNear(image.GetPixel(x, y), kBackground32, 1));
}

TEST(OffscreenRender, ABurstOfParticlesShowsUntilItsParticlesDie) {
    RENDER_TEST_OFFSCREEN_OR_SKIP(backend, kSize, kSize);
    render_test::TestScene t(std::move(backend));
    GameObject& sparks = t.Scene.CreateObject("Sparks");
    sparks.GetTransform().SetPosition({0, 0, 3});
    sparks.GetTransform().SetForward({0, 1, 0});
    auto& particles = sparks.AddComponent<ParticleSystem>();
    // Started by Play() below instead, once the settings are complete. With the rate at 0 as well,
    // the burst of 20 at time 0 is the only source of particles.
    particles.PlayOnAwake = false;
    particles.RateOverTime = 0;
    particles.StartSpeed = 0.5f;
    particles.StartSize = 0.3f;
    particles.StartLifetime = 0.5f;
    particles.FadeOut = false;
    particles.StartColor = Color32(255, 140, 0);
    particles.Bursts = {{0.0f, 20}};
    particles.Play();
    // Wide enough for the whole life of the burst: at speed 0.5 for 0.5 seconds a particle covers
    // 0.25, and half its size adds 0.15. The same area is checked for particles and later for
    // their absence.
    const render_test::PixelRect around = Project(*t.Camera, {{-0.5f, -0.3f, 3}, {0.5f, 0.8f, 3}});
    Bitmap image = t.Draw(0.1f);
    EXPECT_GT(render_test::CountDifferent(image, around, kBackground32, 4), 100);
    // The three draws advance time by 0.1 + 0.3 + 0.3 = 0.7 seconds, past the lifetime of 0.5.
    // After this one, at 0.4, the particles are still due to be alive.
    t.Draw(0.3f);
    image = t.Draw(0.3f);
    EXPECT_EQ(particles.GetParticleCount(), 0);
    EXPECT_EQ(render_test::CountDifferent(image, around, kBackground32, 1), 0);
}

TEST(OffscreenRender, ACameraDrawsIntoItsTargetTextureWhichAMaterialThenShows) {
    RENDER_TEST_OFFSCREEN_OR_SKIP(backend, kSize, kSize);
    render_test::TestScene t(std::move(backend));
    // A second camera looks at a red patch far off to the side and draws into a texture...
    GameObject& probe = t.Scene.CreateObject("Probe");
    // At 100 units to the side neither camera sees the other's objects, so red can reach the main
    // image only by way of the texture.
    probe.GetTransform().SetPosition({100, 0, 0});
    auto& probeCamera = probe.AddComponent<Camera>();
    probeCamera.ClearFlags = CameraClearFlags::SolidColor;
    // Blue differs from both the patch and the main background, so a probe that cleared its
    // texture but drew no patch would be told apart from one that worked.
    probeCamera.BackgroundColor = Color32(0, 0, 255);
    probeCamera.TargetTexture = std::make_shared<RenderTexture>(64, 64);
    t.AddShape("patch", PrimitiveMesh::Quad, {100, 0, 2}, {10, 10, 1}, Color32(255, 0, 0));
    // ...which a screen in front of the main camera shows.
    GameObject& screen = t.AddShape("screen", PrimitiveMesh::Quad, {0, 0, 3}, {1, 1, 1}, Color::White(), Shaders::UnlitTexture);
    screen.GetComponent<MeshRenderer>()->GetMaterial().SetMainTexture(probeCamera.TargetTexture);
    // There is just one draw, so the probe's view has to be finished before the main camera
    // samples the texture in the same frame.
    Bitmap image = t.Draw();
    EXPECT_TRUE(ColorNear(MedianColor(image, {kSize / 2 - 4, kSize / 2 - 4, kSize / 2 + 4, kSize / 2 + 4}), {255, 0, 0}, 1));
    // The camera takes its pixel size from its target texture, not from the 256 pixels of the
    // output.
    EXPECT_EQ(probeCamera.PixelWidth, 64);
}

TEST(OffscreenRender, ATextureShowsItsImageUprightAndFollowsTheMaterialsScaleAndOffset) {
    RENDER_TEST_OFFSCREEN_OR_SKIP(backend, kSize, kSize);
    render_test::TestScene t(std::move(backend));
    // Rows from the top, as read from a file: red, green over blue, white.
    Bitmap image(2, 2);
    image.SetPixel(0, 0, {255, 0, 0});
    image.SetPixel(1, 0, {0, 255, 0});
    image.SetPixel(0, 1, {0, 0, 255});
    image.SetPixel(1, 1, {255, 255, 255});
    auto texture = Texture2D::FromBitmap(image, false);
    // Without blending between texels each quarter of the quad keeps one pure colour, even though
    // the image is only two pixels wide.
    texture->Filter = FilterMode::Point;
    GameObject& screen = t.AddShape("screen", PrimitiveMesh::Quad, {0, 0, 3}, {1.6f, 1.6f, 1}, Color::White(), Shaders::UnlitTexture);
    Material& material = screen.GetComponent<MeshRenderer>()->GetMaterial();
    material.SetMainTexture(texture);
    // The samples lie 256 / 8 = 32 pixels to each side of the centre at 128, at 96 and 160, which
    // puts one in each quarter of the quad.
    const int q = kSize / 8;
    const int c = kSize / 2;
    auto at = [](const Bitmap& b, int x, int y) { return MedianColor(b, {x - 2, y - 2, x + 3, y + 3}); };
    Bitmap drawn = t.Draw();
    EXPECT_TRUE(ColorNear(at(drawn, c - q, c - q), {255, 0, 0}, 1)) << "upper left";
    EXPECT_TRUE(ColorNear(at(drawn, c + q, c - q), {0, 255, 0}, 1)) << "upper right";
    EXPECT_TRUE(ColorNear(at(drawn, c - q, c + q), {0, 0, 255}, 1)) << "lower left";
    EXPECT_TRUE(ColorNear(at(drawn, c + q, c + q), {255, 255, 255}, 1)) << "lower right";
    // The upper right texel stretched over the whole quad.
    material.SetMainTextureScale({0.5f, 0.5f});
    // Coordinates become uv * 0.5 + 0.5, so 0 to 1 across the quad reads 0.5 to 1 of the image on
    // both axes. Texture rows count from the bottom, so that is the green upper right texel.
    material.SetMainTextureOffset({0.5f, 0.5f});
    drawn = t.Draw();
    // The samples are taken at opposite corners, and this one was blue before, so green at both
    // means the texel covers the quad.
    EXPECT_TRUE(ColorNear(at(drawn, c - q, c + q), {0, 255, 0}, 1));
    EXPECT_TRUE(ColorNear(at(drawn, c + q, c - q), {0, 255, 0}, 1));
}

// Inverts the camera's image through a shader it registers: the render-image step with a custom
// full-screen program.
class InvertImage : public Component, public IRenderImageHandler {
public:
    // Runs before the first frame, so the material exists by the time OnRenderImage uses it. The
    // shader and the material are tied together by the name "Test/Invert" alone, so the two
    // strings must stay equal.
    void Awake() override {
        Shader shader;
        shader.Name = "Test/Invert";
        // mix() gives the source colour at an _Amount of 0 and its negative at 1, and alpha is
        // written as 1 whatever the source holds. _Amount must match the name the material sets
        // below.
        shader.FragmentSource = R"(#version 330 core
in vec2 v_UV;
uniform sampler2D _MainTex;
uniform float _Amount;
out vec4 o_Color;
void main() { vec4 c = texture(_MainTex, v_UV); o_Color = vec4(mix(c.rgb, 1.0 - c.rgb, _Amount), 1.0); })";
        ShaderLibrary::Global().Register(shader);
        material = std::make_shared<Material>("Test/Invert");
        material->SetFloat("_Amount", 1.0f);
    }
    void OnPreRender(Camera&) override { ++preRenders; }
    // Fills the destination with one blit of the source through the inverting material. The
    // material is passed on as it is, so an _Amount changed between frames would apply to the next
    // one.
    void OnRenderImage(const std::shared_ptr<RenderTexture>& source, const std::shared_ptr<RenderTexture>& destination,
                       RenderImageCommands& commands) override {
        commands.Blit(source, destination, material);
    }
    std::shared_ptr<Material> material;
    int preRenders = 0;
};

TEST(OffscreenRender, ARenderImageHandlerTurnsTheCameraImageIntoTheFinalOne) {
    RENDER_TEST_OFFSCREEN_OR_SKIP(backend, kSize, kSize);
    render_test::TestScene t(std::move(backend));
    t.AddShape("patch", PrimitiveMesh::Quad, {0, 0, 3}, {1, 1, 1}, Color32(200, 100, 0));
    // The handler is added to the camera's own object, which is how it comes to act on that
    // camera's image.
    auto& invert = t.Camera->GetGameObject().AddComponent<InvertImage>();
    Bitmap image = t.Draw();
    // One draw with one camera must call the handler's pre-render step exactly once.
    EXPECT_EQ(invert.preRenders, 1);
    // The patch (200, 100, 0) inverts to (255 - 200, 255 - 100, 255 - 0) = (55, 155, 255).
    EXPECT_TRUE(ColorNear(MedianColor(image, {kSize / 2 - 4, kSize / 2 - 4, kSize / 2 + 4, kSize / 2 + 4}), {55, 155, 255}, 2));
    // The step covers the whole image, the cleared background included: (230, 204, 178) is the
    // negative of (25, 51, 77).
    EXPECT_TRUE(ColorNear(MedianColor(image, {0, 0, 8, 8}), {230, 204, 178}, 2));
    // With the handler disabled the camera image must reach the output unchanged.
    invert.SetEnabled(false);
    image = t.Draw();
    EXPECT_TRUE(ColorNear(MedianColor(image, {kSize / 2 - 4, kSize / 2 - 4, kSize / 2 + 4, kSize / 2 + 4}), {200, 100, 0}, 1));
}

TEST(OffscreenRender, TheScreenshotIsAReadablePngOfTheLastFrame) {
    // The sides differ, so a screenshot that swapped width and height would fail the size checks.
    RENDER_TEST_OFFSCREEN_OR_SKIP(backend, 160, 96);
    render_test::TestScene t(std::move(backend));
    t.AddShape("patch", PrimitiveMesh::Quad, {0, 0, 3}, {1, 1, 1}, Color32(10, 240, 120));
    std::string error;
    // Tried before any frame is drawn, when the call must fail without harm. The same path is
    // tried again after a frame, where the missing folder is what is left to fail on and the error
    // must name it.
    EXPECT_FALSE(t.Render->SaveScreenshot("/nonexistent/none.png", error));
    Bitmap drawn = t.Draw();
    testing_support::TempDir dir;
    ASSERT_TRUE(t.Render->SaveScreenshot(dir.File("shot.png"), error)) << error;
    Bitmap read;
    ASSERT_TRUE(Bitmap::LoadPng(dir.File("shot.png"), read, error)) << error;
    ASSERT_EQ(read.GetWidth(), 160);
    ASSERT_EQ(read.GetHeight(), 96);
    // Compares the file with the frame Draw returned, while the next check compares it with the
    // colour asked for. Together they tell a bad save from a bad drawing.
    EXPECT_EQ(read.GetPixel(80, 48), drawn.GetPixel(80, 48));
    EXPECT_TRUE(ColorNear(read.GetPixel(80, 48), {10, 240, 120}, 1));
    EXPECT_TRUE(ColorNear(read.GetPixel(2, 2), kBackground32, 1));
    EXPECT_FALSE(t.Render->SaveScreenshot("/nonexistent/none.png", error));
    EXPECT_NE(error.find("/nonexistent/none.png"), std::string::npos);
}

TEST(OffscreenRender, TheOverlayTextShowsInTheUpperLeftCorner) {
    RENDER_TEST_OFFSCREEN_OR_SKIP(backend, 320, 240);
    render_test::TestScene t(std::move(backend));
    auto overlay = std::make_unique<ScreenTextPanel>();
    // The reference is taken before the pointer is moved. Moving a unique_ptr leaves the panel
    // where it is, so `status` stays valid for as long as the renderer keeps the feature.
    ScreenTextPanel& status = *overlay;
    t.Render->AddFeature(std::move(overlay));
    const render_test::PixelRect corner{0, 0, 160, 40};
    Bitmap image = t.Draw();
    // Before a text is set the panel must draw nothing at all, not even its backdrop.
    EXPECT_EQ(render_test::CountDifferent(image, corner, kBackground32, 1), 0);
    status.SetText("Pairing...");
    image = t.Draw();
    // Bright glyphs on a dark backdrop.
    EXPECT_GT(render_test::CountDifferent(image, corner, kBackground32, 20), 200);
    int bright = 0;
    for (int y = corner.Y0; y < corner.Y1; ++y) {
        // The background and the dark backdrop are far below 200 in red, so only glyph pixels are
        // counted.
        for (int x = corner.X0; x < corner.X1; ++x) bright += image.GetPixel(x, y).r > 200 ? 1 : 0;
    }
    EXPECT_GT(bright, 30);
    // The far corner stays as it was: the overlay must not tint the rest of the image.
    EXPECT_TRUE(ColorNear(MedianColor(image, {200, 200, 320, 240}), kBackground32, 1));

    // A new text shows as soon as it is set, in place of the old one, and an empty one leaves nothing.
    const render_test::PixelRect furtherRight{140, 0, 300, 40};
    // The short text ends before x = 140, so whatever appears in this area in the next frame comes
    // from the longer text.
    EXPECT_EQ(render_test::CountDifferent(image, furtherRight, kBackground32, 1), 0);
    status.SetText("Pairing: enter the code");
    EXPECT_GT(render_test::CountDifferent(t.Draw(), furtherRight, kBackground32, 20), 100);
    status.SetText("");
    // The whole corner is back to the background, so neither glyphs nor backdrop of the earlier
    // texts remain.
    EXPECT_EQ(render_test::CountDifferent(t.Draw(), corner, kBackground32, 1), 0);
}

} // namespace
