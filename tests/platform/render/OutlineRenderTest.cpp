// The outline shaders on the real OpenGL backend: a renderer drawn into a mask by a command buffer,
// then lines drawn around the mask's shape over the camera image by the full-screen pass. Checked by
// the pixels beside the outlined cube's silhouette and everywhere else.

#include "tests/platform/render/RenderTestSupport.h"

#include "platform/render/Camera.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderImageHandler.h"

#include <gtest/gtest.h>

using namespace eng;
using render_test::ColorNear;
using render_test::MedianColor;

namespace {

constexpr int kSize = 256;
const Color32 kBackground32 = Color32::From(render_test::kBackground);
const Color32 kCube{200, 40, 40};
const Color32 kLine{40, 230, 60};

// On the camera: draws one renderer into a mask after the camera's layers, and outlines the mask's
// shapes in the final image.
class MaskOutline : public Component, public IRenderImageHandler {
public:
    void Setup(Camera& camera, Renderer& outlined, Color maskCode) {
        mask = std::make_shared<RenderTexture>(kSize, kSize, 16);
        auto buffer = std::make_shared<CommandBuffer>("outline mask");
        buffer->SetRenderTarget(mask);
        buffer->ClearRenderTarget(true, true, Color::Clear());
        auto flat = std::make_shared<Material>(Shaders::OutlineBuffer);
        flat->SetColor(maskCode);
        flat->SetFloat("_SrcBlend", 5);
        flat->SetFloat("_DstBlend", 10);
        flat->SetFloat("_Culling", 2);
        buffer->DrawRenderer(outlined, flat);
        camera.AddCommandBuffer(buffer);
        lines = std::make_shared<Material>(Shaders::Outline);
        lines->SetTexture("_OutlineSource", mask);
        lines->SetColor("_LineColor1", kLine);
        lines->SetColor("_LineColor2", Color(0, 0, 1, 1));
        lines->SetFloat("_LineIntensity", 1);
        lines->SetFloat("_Dark", 1);
        lines->SetFloat("_CornerOutlines", 1);
        SetThickness(3);
    }
    void SetThickness(float pixels) {
        lines->SetFloat("_LineThicknessX", pixels / kSize);
        lines->SetFloat("_LineThicknessY", pixels / kSize);
    }
    void OnRenderImage(const std::shared_ptr<RenderTexture>& source, const std::shared_ptr<RenderTexture>& destination,
                       RenderImageCommands& commands) override {
        commands.Blit(source, destination, lines, 1);
    }
    std::shared_ptr<RenderTexture> mask;
    std::shared_ptr<Material> lines;
};

struct OutlinedCube {
    explicit OutlinedCube(std::unique_ptr<RenderBackend> backend) : t(std::move(backend)) {
        GameObject& cube = t.AddShape("cube", PrimitiveMesh::Cube, {0, 0, 5}, {1, 1, 1}, kCube);
        // A second cube, not outlined, off to the side: it must stay without a line.
        t.AddShape("plain", PrimitiveMesh::Cube, {-1.6f, 1.2f, 5}, {0.5f, 0.5f, 0.5f}, kCube);
        outline = &t.Camera->GetGameObject().AddComponent<MaskOutline>();
        outline->Setup(*t.Camera, *cube.GetComponent<MeshRenderer>(), Color(1, 0, 0, 0));
        silhouette = render_test::Project(*t.Camera, {{-0.5f, -0.5f, 4.5f}, {0.5f, 0.5f, 4.5f}});
    }
    render_test::TestScene t;
    MaskOutline* outline = nullptr;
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
        scene.outline->SetThickness(c.Thickness);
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

} // namespace
