#pragma once
// Shared by the rendering tests: small scenes with a camera at the origin looking along +z, drawn by
// a real backend, and ways to look at regions of the image they produce.

#include "platform/core/Color.h"
#include "platform/core/Vec3.h"
#include "platform/render/Bitmap.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Shader.h"
#include "platform/render/gl/GlBackends.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace render_test {

inline constexpr eng::Color kBackground{0.1f, 0.2f, 0.3f, 1.0f};

// A scene with a render system on `backend`, a camera (60° field of view, clearing to kBackground)
// tagged MainCamera at the origin looking along +z, and the UI drawn.
struct TestScene {
    explicit TestScene(std::unique_ptr<eng::RenderBackend> backend);
    eng::Scene Scene{"render-test"};
    eng::RenderSystem* Render = nullptr;
    eng::Camera* Camera = nullptr;

    // A built-in shape with its own material of `shader` in `color`.
    eng::GameObject& AddShape(const std::string& name, eng::PrimitiveMesh shape, eng::Vec3 position, eng::Vec3 scale,
                              eng::Color color, const char* shader = eng::Shaders::UnlitColor);
    // Steps one frame (which draws it) and reads the image back.
    eng::Bitmap Draw(float seconds = 0.02f);
};

struct PixelRect {
    int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;  // inclusive-exclusive, rows from the top
    int Width() const { return X1 - X0; }
    int Height() const { return Y1 - Y0; }
};

// Where a world point lands in the image (rows from the top).
void ToPixel(const eng::Camera& camera, eng::Vec3 world, int& x, int& y);
// The image rectangle covering the world points (projected), shrunk by `inset` pixels on each side.
PixelRect Project(const eng::Camera& camera, std::initializer_list<eng::Vec3> corners, int inset = 0);
// Per channel median over the rectangle: the colour most of it shows, whatever small marks lie on it.
eng::Color32 MedianColor(const eng::Bitmap& image, const PixelRect& r);
// Pixels in the rectangle that differ from `color` by more than `tolerance` in some channel.
int CountDifferent(const eng::Bitmap& image, const PixelRect& r, eng::Color32 color, int tolerance);
::testing::AssertionResult ColorNear(eng::Color32 actual, eng::Color32 expected, int tolerance);

// An offscreen OpenGL backend, or a skip of the current test saying why there is none.
#define RENDER_TEST_OFFSCREEN_OR_SKIP(backend, width, height)                                                  \
    std::string offscreenError;                                                                               \
    auto backend = eng::CreateOffscreenBackend(width, height, offscreenError);                                \
    if (!backend) GTEST_SKIP() << "EGL surfaceless offscreen rendering is unavailable: " << offscreenError

} // namespace render_test
