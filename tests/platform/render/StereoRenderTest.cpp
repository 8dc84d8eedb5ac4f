// Drawing for a headset: the eyes' off-centre projections, the output camera drawn once per eye from
// each eye's place into its image, and the output mirroring the first eye, on the OpenGL backend.

#include "tests/platform/render/RenderTestSupport.h"

#include "platform/render/EyeView.h"
#include "platform/render/StereoDisplay.h"

#include <gtest/gtest.h>

using namespace eng;
using render_test::ColorNear;
using render_test::MedianColor;

namespace {

TEST(EyeView, TheProjectionPutsTheFourEdgesOnTheClipBorders) {
    struct Case {
        float Left, Right, Down, Up;
    };
    const Case cases[] = {{-1.0f, 1.0f, -1.0f, 1.0f}, {-1.37f, 1.07f, -1.43f, 1.23f}, {-0.2f, 0.9f, 0.1f, 0.6f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Left << " " << c.Right << " " << c.Down << " " << c.Up);
        EyeView eye;
        eye.TanLeft = c.Left;
        eye.TanRight = c.Right;
        eye.TanDown = c.Down;
        eye.TanUp = c.Up;
        const Mat4 projection = eye.GetProjectionMatrix(0.1f, 100.0f);
        for (float depth : {0.1f, 2.0f, 100.0f}) {
            // A point on each edge at this depth lands on that edge of clip space.
            EXPECT_NEAR(projection.MultiplyPoint({c.Left * depth, 0, depth}).x, -1.0f, 1e-4f);
            EXPECT_NEAR(projection.MultiplyPoint({c.Right * depth, 0, depth}).x, 1.0f, 1e-4f);
            EXPECT_NEAR(projection.MultiplyPoint({0, c.Down * depth, depth}).y, -1.0f, 1e-4f);
            EXPECT_NEAR(projection.MultiplyPoint({0, c.Up * depth, depth}).y, 1.0f, 1e-4f);
        }
        EXPECT_NEAR(projection.MultiplyPoint({0, 0, 0.1f}).z, -1.0f, 1e-4f);
        EXPECT_NEAR(projection.MultiplyPoint({0, 0, 100.0f}).z, 1.0f, 1e-4f);
    }
    // Symmetric edges are the camera's own perspective.
    EyeView symmetric;
    const float tangent = std::tan(30.0f * Mathf::Deg2Rad);
    symmetric.TanLeft = -tangent * 2.0f;
    symmetric.TanRight = tangent * 2.0f;
    symmetric.TanDown = -tangent;
    symmetric.TanUp = tangent;
    const Mat4 expected = Mat4::Perspective(60.0f, 2.0f, 0.3f, 1000.0f);
    const Mat4 actual = symmetric.GetProjectionMatrix(0.3f, 1000.0f);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[static_cast<std::size_t>(i)], expected.m[static_cast<std::size_t>(i)], 1e-4f) << i;
}

TEST(EyeView, AnEyeSitsOnTheTurnedHead) {
    EyeView eye;
    eye.Position = {-0.032f, 0.0f, 0.01f};
    const Mat4 toWorld = eye.GetEyeToWorld({1, 1.6f, 2}, Quat::Euler(0, 90, 0));
    // Turned to face +x, the head's left is +z.
    const Vec3 position = toWorld.MultiplyPoint3x4(Vec3::Zero());
    EXPECT_NEAR(position.x, 1.01f, 1e-5f);
    EXPECT_NEAR(position.y, 1.6f, 1e-5f);
    EXPECT_NEAR(position.z, 2.032f, 1e-5f);
    EXPECT_NEAR(toWorld.MultiplyVector(Vec3::Forward()).x, 1.0f, 1e-5f);
}

// Two eyes half a metre either side of the head with square fields of view, in images of their own.
class TestHeadset final : public StereoDisplay {
public:
    bool Showing = true;
    bool RightEyeFirst = false;
    int Begun = 0;
    int Ended = 0;
    std::int64_t FramesDrawnAtEnd = -1;
    RenderSystem* Render = nullptr;

    bool BeginEyes(std::vector<EyeView>& eyes) override {
        if (!Showing) return false;
        ++Begun;
        eyes.clear();
        for (float side : {-0.5f, 0.5f}) {
            EyeView eye;
            eye.Target = side < 0 ? left_ : right_;
            eye.Position = {side, 0.0f, 0.0f};
            eye.TanLeft = eye.TanDown = -0.5f;
            eye.TanRight = eye.TanUp = 0.5f;
            eyes.push_back(eye);
        }
        if (RightEyeFirst) std::swap(eyes[0], eyes[1]);
        return true;
    }
    void EndEyes() override {
        ++Ended;
        FramesDrawnAtEnd = Render->GetFrameCount();
    }

private:
    std::shared_ptr<RenderTexture> left_ = std::make_shared<RenderTexture>(128, 128);
    std::shared_ptr<RenderTexture> right_ = std::make_shared<RenderTexture>(128, 128);
};

TEST(StereoRender, TheOutputMirrorsTheFirstEyeDrawnFromItsOwnPlace) {
    RENDER_TEST_OFFSCREEN_OR_SKIP(backend, 256, 128);
    render_test::TestScene t(std::move(backend));
    const Color32 red{220, 40, 40};
    const Color32 background = Color32::From(render_test::kBackground);
    // Straight ahead of the head, 5 m away: each eye sees it 13 of its 128 pixels off the middle, to
    // the other side, and the mirror shows the eye's 128 pixels in the middle of the output.
    t.AddShape("cube", PrimitiveMesh::Cube, {0, 0, 5}, {0.5f, 0.5f, 0.5f}, Color(red));
    TestHeadset headset;
    headset.Render = t.Render;
    t.Render->SetStereoDisplay(&headset);
    struct Case {
        const char* Name;
        bool RightEyeFirst;
        int CubeX;    // where the cube shows in the output
        int EmptyX;   // where the eye's image shows the background instead
    };
    for (const Case& c : {Case{"left eye first", false, 64 + 77, 64 + 51}, Case{"right eye first", true, 64 + 51, 64 + 77}}) {
        SCOPED_TRACE(c.Name);
        headset.RightEyeFirst = c.RightEyeFirst;
        const Bitmap image = t.Draw();
        EXPECT_TRUE(ColorNear(MedianColor(image, {c.CubeX - 2, 62, c.CubeX + 2, 66}), red, 2));
        EXPECT_TRUE(ColorNear(MedianColor(image, {c.EmptyX - 2, 62, c.EmptyX + 2, 66}), background, 2));
        // Beside the square eye image the output is black.
        EXPECT_TRUE(ColorNear(MedianColor(image, {4, 60, 20, 68}), {0, 0, 0, 255}, 1));
        EXPECT_TRUE(ColorNear(MedianColor(image, {236, 60, 252, 68}), {0, 0, 0, 255}, 1));
        // The eyes are handed over once the frame is drawn.
        EXPECT_EQ(headset.Ended, headset.Begun);
        EXPECT_EQ(headset.FramesDrawnAtEnd, t.Render->GetFrameCount());
    }

    // A headset that shows nothing this frame leaves the camera to draw the output as usual.
    headset.Showing = false;
    const int ended = headset.Ended;
    const Bitmap image = t.Draw();
    EXPECT_TRUE(ColorNear(MedianColor(image, {126, 62, 130, 66}), red, 2));
    EXPECT_TRUE(ColorNear(MedianColor(image, {4, 60, 20, 68}), background, 1));
    EXPECT_EQ(headset.Ended, ended);
}

} // namespace
