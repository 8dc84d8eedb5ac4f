/*
 * Builds small scenes for a render backend to draw, and turns world positions and finished images
 * into numbers a test can compare. The constructor wires up the render system, the UI feature and
 * the camera; shapes are added next, and Draw steps the scene before it reads the frame back.
 * ToPixel and Project use the camera to find where world points land in that bitmap, and their
 * rectangles feed MedianColor and CountDifferent. Project clamps to the camera's pixel size, while
 * a rectangle written by hand is used as it stands.
 */
#include "tests/platform/render/RenderTestSupport.h"

#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ui/UiRenderFeature.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace render_test {

TestScene::TestScene(std::unique_ptr<eng::RenderBackend> backend) {
    // The backend is moved away here, so from now on it is reached through Render->GetBackend().
    Render = &Scene.AddSystem<eng::RenderSystem>(std::move(backend));
    Render->AddFeature(std::make_unique<eng::UiRenderFeature>());
    eng::GameObject& eye = Scene.CreateObject("Eye");
    eye.SetTag("MainCamera");
    Camera = &eye.AddComponent<eng::Camera>();
    Camera->ClearFlags = eng::CameraClearFlags::SolidColor;
    Camera->BackgroundColor = kBackground;
    Camera->NearClipPlane = 0.05f;
    // ToPixel flips rows with PixelHeight and Project clamps to both sizes, so they must match the
    // backend's image.
    Camera->PixelWidth = Render->GetBackend().GetWidth();
    Camera->PixelHeight = Render->GetBackend().GetHeight();
}

eng::GameObject& TestScene::AddShape(const std::string& name, eng::PrimitiveMesh shape, eng::Vec3 position, eng::Vec3 scale,
                                     eng::Color color, const char* shader) {
    eng::GameObject& go = Scene.CreateObject(name);
    go.GetTransform().SetPosition(position);
    go.GetTransform().SetLocalScale(scale);
    auto& renderer = go.AddComponent<eng::MeshRenderer>();
    renderer.Mesh = shape;
    auto material = std::make_shared<eng::Material>(shader);
    material->SetColor(color);
    renderer.SetSharedMaterial(material);
    return go;
}

eng::Bitmap TestScene::Draw(float seconds) {
    Scene.Step(seconds);
    eng::Bitmap image;
    std::string error;
    // EXPECT, because gtest's ASSERT macros need a function returning void: a failed read fails
    // the test but still returns the image.
    EXPECT_TRUE(Render->ReadLastFrame(image, error)) << error;
    return image;
}

void ToPixel(const eng::Camera& camera, eng::Vec3 world, int& x, int& y) {
    eng::Vec3 screen = camera.WorldToScreenPoint(world);
    // floor, since a plain cast rounds towards zero and would put -0.5 in column 0 instead of -1.
    x = static_cast<int>(std::floor(screen.x));
    // Screen y grows upwards and image rows downwards: at height 320, y = 0.5 is row 319.
    y = camera.PixelHeight - 1 - static_cast<int>(std::floor(screen.y));
}

PixelRect Project(const eng::Camera& camera, std::initializer_list<eng::Vec3> corners, int inset) {
    // Starts inside out, so the first corner replaces all four limits.
    PixelRect r{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
    for (eng::Vec3 c : corners) {
        int x = 0, y = 0;
        ToPixel(camera, c, x, y);
        r.X0 = std::min(r.X0, x);
        r.Y0 = std::min(r.Y0, y);
        r.X1 = std::max(r.X1, x + 1);
        r.Y1 = std::max(r.Y1, y + 1);
    }
    // Too large an inset, or points outside the image, leave an empty rectangle whose pixel loops
    // never run.
    r.X0 = std::max(0, r.X0 + inset);
    r.Y0 = std::max(0, r.Y0 + inset);
    r.X1 = std::min(camera.PixelWidth, r.X1 - inset);
    r.Y1 = std::min(camera.PixelHeight, r.Y1 - inset);
    return r;
}

eng::Color32 MedianColor(const eng::Bitmap& image, const PixelRect& r) {
    std::vector<std::uint8_t> channels[3];
    for (int y = r.Y0; y < r.Y1; ++y) {
        for (int x = r.X0; x < r.X1; ++x) {
            eng::Color32 c = image.GetPixel(x, y);
            channels[0].push_back(c.r);
            channels[1].push_back(c.g);
            channels[2].push_back(c.b);
        }
    }
    if (channels[0].empty()) return {};
    std::uint8_t median[3];
    for (int i = 0; i < 3; ++i) {
        // With an even count this is the upper middle: index 2 of 4.
        auto mid = channels[i].begin() + static_cast<std::ptrdiff_t>(channels[i].size() / 2);
        std::nth_element(channels[i].begin(), mid, channels[i].end());
        median[i] = *mid;
    }
    return {median[0], median[1], median[2], 255};
}

int CountDifferent(const eng::Bitmap& image, const PixelRect& r, eng::Color32 color, int tolerance) {
    int count = 0;
    for (int y = r.Y0; y < r.Y1; ++y) {
        for (int x = r.X0; x < r.X1; ++x) {
            eng::Color32 c = image.GetPixel(x, y);
            if (std::abs(c.r - color.r) > tolerance || std::abs(c.g - color.g) > tolerance || std::abs(c.b - color.b) > tolerance) ++count;
        }
    }
    return count;
}

::testing::AssertionResult ColorNear(eng::Color32 actual, eng::Color32 expected, int tolerance) {
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "colour (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
                                         << ") is not within " << tolerance << " of (" << int(expected.r) << ", " << int(expected.g)
                                         << ", " << int(expected.b) << ")";
}

} // namespace render_test
