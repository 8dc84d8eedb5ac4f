// The outline feature on the real OpenGL backend: a renderer drawn into a mask after the camera's
// view, then lines drawn around the mask's shape over the camera image. Checked by the pixels beside
// the outlined cube's silhouette and everywhere else.

#include "tests/platform/render/RenderTestSupport.h"

#include "platform/render/Camera.h"
#include "platform/render/DrawableRegistry.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OutlineSource.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace eng;
using render_test::ColorNear;
using render_test::MedianColor;

namespace {

constexpr int kSize = 256;
const Color32 kBackground32 = Color32::From(render_test::kBackground);
const Color32 kCube{200, 40, 40};
const Color32 kLine{40, 230, 60};

// On the camera: outlines one renderer, in channel 0, with the lines of `style`.
class OneOutline : public Component, public OutlineSource {
public:
    void OnEnable() override { DrawableRegistry::Of(GetScene()).Add<OutlineSource>(*this, slot_); }
    void OnDisable() override { DrawableRegistry::Of(GetScene()).Remove<OutlineSource>(slot_); }

    const Camera* GetOutlinedCamera() const override { return GetComponent<Camera>(); }
    bool BeginOutlineFrame() override { return true; }
    void DescribeOutline(int, int, OutlineStyle& describe, std::vector<OutlinedRenderer>& renderers) override {
        describe = style;
        renderers.push_back({outlined, 0, false, {}});
    }

    const MeshRenderer* outlined = nullptr;
    OutlineStyle style;

private:
    int slot_ = -1;
};

// The colour whose square (as the lines take it) is `c`.
Color SquareRoot(Color32 c) { return {std::sqrt(c.r / 255.0f), std::sqrt(c.g / 255.0f), std::sqrt(c.b / 255.0f), 1.0f}; }

struct OutlinedCube {
    explicit OutlinedCube(std::unique_ptr<RenderBackend> backend) : t(std::move(backend)) {
        GameObject& cube = t.AddShape("cube", PrimitiveMesh::Cube, {0, 0, 5}, {1, 1, 1}, kCube);
        // A second cube, not outlined, off to the side: it must stay without a line.
        t.AddShape("plain", PrimitiveMesh::Cube, {-1.6f, 1.2f, 5}, {0.5f, 0.5f, 0.5f}, kCube);
        outline = &t.Camera->GetGameObject().AddComponent<OneOutline>();
        outline->outlined = cube.GetComponent<MeshRenderer>();
        outline->style.LineColors[0] = SquareRoot(kLine);
        outline->style.LineIntensity = 1.0f;
        outline->style.FillAmount = 0.0f;
        outline->style.CornerOutlines = true;
        silhouette = render_test::Project(*t.Camera, {{-0.5f, -0.5f, 4.5f}, {0.5f, 0.5f, 4.5f}});
    }
    render_test::TestScene t;
    OneOutline* outline = nullptr;
    render_test::PixelRect silhouette;
};

// Whether (x, y) lies within `reach` pixels outside the rectangle (and not inside it).
bool InRing(const render_test::PixelRect& r, int x, int y, int reach) {
    const bool inside = x >= r.X0 && x < r.X1 && y >= r.Y0 && y < r.Y1;
    const bool near = x >= r.X0 - reach && x < r.X1 + reach && y >= r.Y0 - reach && y < r.Y1 + reach;
    return near && !inside;
}

TEST(OutlineRender, TheOutlineIsARingOfItsColourAroundTheSilhouetteAndNothingElsewhere) {
    RENDER_TEST_OFFSCREEN_OR_SKIP(backend, kSize, kSize);
    OutlinedCube scene(std::move(backend));
    const render_test::PixelRect& s = scene.silhouette;
    struct Case {
        float Thickness;
    };
    for (const Case c : {Case{3}, Case{7}}) {
        scene.outline->style.LinePixels = c.Thickness;
        Bitmap image = scene.t.Draw();
        const int reach = static_cast<int>(c.Thickness);
        const int midX = (s.X0 + s.X1) / 2, midY = (s.Y0 + s.Y1) / 2;
        SCOPED_TRACE(testing::Message() << "thickness " << c.Thickness);
        // The cube itself keeps its colour; the line lies beside each of its four sides, as wide as set.
        EXPECT_TRUE(ColorNear(MedianColor(image, {midX - 3, midY - 3, midX + 3, midY + 3}), kCube, 2));
        for (int d = 0; d < reach; ++d) {
            EXPECT_TRUE(ColorNear(image.GetPixel(s.X1 + d, midY), kLine, 2)) << "right, " << d;
            EXPECT_TRUE(ColorNear(image.GetPixel(s.X0 - 1 - d, midY), kLine, 2)) << "left, " << d;
            EXPECT_TRUE(ColorNear(image.GetPixel(midX, s.Y0 - 1 - d), kLine, 2)) << "top, " << d;
            EXPECT_TRUE(ColorNear(image.GetPixel(midX, s.Y1 + d), kLine, 2)) << "bottom, " << d;
        }
        EXPECT_TRUE(ColorNear(image.GetPixel(s.X1 + reach + 1, midY), kBackground32, 2));
        // No pixel of the line colour lies outside the ring (a pixel of slack for the rasterised edge).
        int stray = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                if (ColorNear(image.GetPixel(x, y), kLine, 2) && !InRing(s, x, y, reach + 1)) ++stray;
            }
        }
        EXPECT_EQ(stray, 0);
        int x = 0, y = 0;
        render_test::ToPixel(*scene.t.Camera, {-1.6f, 1.2f, 4.75f}, x, y);
        EXPECT_TRUE(ColorNear(image.GetPixel(x, y), kCube, 2)) << "the cube without an outline";
    }
}

TEST(OutlineRender, ACameraThatDrawsIntoPartOfTheImageHasItsOutlineInThatPart) {
    RENDER_TEST_OFFSCREEN_OR_SKIP(backend, kSize, kSize);
    OutlinedCube scene(std::move(backend));
    scene.t.Camera->Viewport = {0.5f, 0.25f, 0.5f, 0.5f};  // the right half, a quarter up from the bottom
    scene.outline->style.LinePixels = 3;
    scene.t.Draw();  // the camera learns its pixel size
    const Bitmap image = scene.t.Draw();
    // Where the camera's own image lies in the output: from the left, and rows from the top.
    const int left = kSize / 2, top = kSize / 4;
    const render_test::PixelRect s = render_test::Project(*scene.t.Camera, {{-0.5f, -0.5f, 4.5f}, {0.5f, 0.5f, 4.5f}});
    const int midX = left + (s.X0 + s.X1) / 2, midY = top + (s.Y0 + s.Y1) / 2;
    EXPECT_TRUE(ColorNear(image.GetPixel(midX, midY), kCube, 2));
    for (int d = 0; d < 2; ++d) {  // two pixels of the three: the silhouette's edge rounds either way
        EXPECT_TRUE(ColorNear(image.GetPixel(left + s.X1 + d, midY), kLine, 2)) << "right, " << d;
        EXPECT_TRUE(ColorNear(image.GetPixel(left + s.X0 - 1 - d, midY), kLine, 2)) << "left, " << d;
        EXPECT_TRUE(ColorNear(image.GetPixel(midX, top + s.Y0 - 1 - d), kLine, 2)) << "top, " << d;
        EXPECT_TRUE(ColorNear(image.GetPixel(midX, top + s.Y1 + d), kLine, 2)) << "bottom, " << d;
    }
    EXPECT_TRUE(ColorNear(image.GetPixel(left + s.X1 + 5, midY), kBackground32, 2));
}

TEST(OutlineRender, LinesCoverTheImageByTheirIntensityOrAddToItAndTheFillTintsTheShape) {
    RENDER_TEST_OFFSCREEN_OR_SKIP(backend, kSize, kSize);
    OutlinedCube scene(std::move(backend));
    const render_test::PixelRect& s = scene.silhouette;
    const int midX = (s.X0 + s.X1) / 2, midY = (s.Y0 + s.Y1) / 2;
    auto mix = [](Color32 a, Color32 b, float t) { return Color32::From(Color::Lerp(a, b, t)); };
    scene.outline->style.LinePixels = 4;
    scene.outline->style.LineIntensity = 0.5f;
    scene.outline->style.FillAmount = 0.25f;
    Bitmap image = scene.t.Draw();
    EXPECT_TRUE(ColorNear(image.GetPixel(s.X1 + 1, midY), mix(kBackground32, kLine, 0.5f), 2)) << "half over the background";
    EXPECT_TRUE(ColorNear(MedianColor(image, {midX - 3, midY - 3, midX + 3, midY + 3}), mix(kCube, kLine, 0.25f), 2)) << "a quarter tint";

    scene.outline->style.Additive = true;
    image = scene.t.Draw();
    const Color background = kBackground32, line = kLine;
    const Color added{background.r + line.r * 0.5f, background.g + line.g * 0.5f, background.b + line.b * 0.5f, 1.0f};
    EXPECT_TRUE(ColorNear(image.GetPixel(s.X1 + 1, midY), Color32::From(added), 2)) << "added to the background";
}

} // namespace
