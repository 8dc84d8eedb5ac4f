// What the render system hands its backend, seen through the recording (null) backend: which
// cameras draw where, what is left out, command buffers and the render-image step.

#include "tests/platform/render/RenderTestSupport.h"

#include "platform/render/Camera.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderImageHandler.h"
#include "platform/render/null/NullRenderBackend.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

class RecordedFrames : public ::testing::Test {
protected:
    // The recorder is a second view of the backend that the scene's render system holds. The cast
    // is to a reference, so a backend of another type would throw here instead of leaving a null
    // pointer behind.
    RecordedFrames() : t(CreateNullBackend(400, 300)), recorder(dynamic_cast<NullRenderBackend&>(t.Render->GetBackend())) {}

    // Counts the draws of the last frame only. Objects are matched by their full path, so a child
    // is found as "Room/Wall" and not as "Wall".
    int CountObject(const std::string& path) const {
        int n = 0;
        for (const auto& d : recorder.GetLastDraws()) n += d.Object == path ? 1 : 0;
        return n;
    }

    // The order of these two members matters: members are built in the order of declaration, and
    // recorder is bound through t.
    render_test::TestScene t;
    NullRenderBackend& recorder;
};

TEST_F(RecordedFrames, OnlyActiveEnabledRenderersOnTheCamerasLayersAreDrawn) {
    GameObject& board = t.AddShape("Chalkboard", PrimitiveMesh::Cube, {0, 0, 3}, {1, 1, 1}, Color32(30, 70, 50), Shaders::Standard);
    GameObject& parent = t.Scene.CreateObject("Room");
    GameObject& wall = t.AddShape("Wall", PrimitiveMesh::Cube, {0, 0, 5}, {1, 1, 1}, Color::White());
    wall.GetTransform().SetParent(&parent.GetTransform());
    GameObject& hidden = t.AddShape("Hidden", PrimitiveMesh::Cube, {0, 0, 5}, {1, 1, 1}, Color::White());
    // Layer 9 is still drawn in the first frame, which shows that the camera's mask lets it
    // through until it is changed below.
    hidden.SetLayer(9);
    t.Scene.Step(0.02f);
    EXPECT_EQ(CountObject("Chalkboard"), 1);
    EXPECT_EQ(CountObject("Room/Wall"), 1);
    EXPECT_EQ(CountObject("Hidden"), 1);
    const auto& first = recorder.GetLastDraws().front();
    EXPECT_TRUE(first.ToOutput);
    // The camera draws to the output and so takes the 400 by 300 size given to the null backend.
    EXPECT_EQ(t.Camera->PixelWidth, 400);
    EXPECT_EQ(t.Camera->PixelHeight, 300);

    // One object is left out for each reason: a disabled renderer, an inactive parent and a layer
    // the camera skips.
    board.GetComponent<MeshRenderer>()->SetEnabled(false);
    parent.SetActive(false);
    // The complement of layer 9's bit leaves every other layer visible.
    t.Camera->CullingMask = LayerMask{~LayerMask::Of(9).Value};
    t.Scene.Step(0.02f);
    EXPECT_FALSE(recorder.DrewObject("Chalkboard"));
    EXPECT_FALSE(recorder.DrewObject("Room/Wall"));
    EXPECT_FALSE(recorder.DrewObject("Hidden"));
    EXPECT_EQ(recorder.GetLastStats().DrawCalls, 0);
}

TEST_F(RecordedFrames, WhileDrawingIsOffFramesStepButNothingIsDrawn) {
    t.AddShape("Thing", PrimitiveMesh::Cube, {0, 0, 3}, {1, 1, 1}, Color::White());
    t.Render->SetDrawing(false);
    for (int i = 0; i < 3; ++i) t.Scene.Step(0.02f);
    // The frame count follows drawn frames and not scene steps: three steps leave it at 0.
    EXPECT_EQ(t.Render->GetFrameCount(), 0);
    EXPECT_FALSE(recorder.DrewObject("Thing"));
    t.Render->SetDrawing(true);
    t.Scene.Step(0.02f);
    EXPECT_EQ(t.Render->GetFrameCount(), 1);
    EXPECT_TRUE(recorder.DrewObject("Thing"));
}

// Blending mixes a surface with what is already in the image, so farther transparent surfaces must
// be drawn before nearer ones. The shapes are added in the order Near, Solid, Far, so the expected
// order cannot come from the order of creation.
TEST_F(RecordedFrames, OpaqueDrawsComeFirstAndBlendedOnesFarToNear) {
    t.AddShape("Near", PrimitiveMesh::Quad, {0, 0, 2}, {1, 1, 1}, Color::White(), Shaders::UnlitTransparent);
    t.AddShape("Solid", PrimitiveMesh::Quad, {0, 0, 9}, {1, 1, 1}, Color::White());
    t.AddShape("Far", PrimitiveMesh::Quad, {0, 0, 6}, {1, 1, 1}, Color::White(), Shaders::UnlitTransparent);
    t.Scene.Step(0.02f);
    std::vector<std::string> order;
    for (const auto& d : recorder.GetLastDraws()) order.push_back(d.Object);
    EXPECT_EQ(order, (std::vector<std::string>{"Solid", "Far", "Near"}));
}

TEST_F(RecordedFrames, WithoutACameraTheOutputIsClearedAndTheOutputCameraCanBeChosen) {
    t.AddShape("Thing", PrimitiveMesh::Cube, {0, 0, 3}, {1, 1, 1}, Color::White());
    t.Camera->SetEnabled(false);
    t.Scene.Step(0.02f);
    EXPECT_EQ(recorder.GetLastStats().DrawCalls, 0);
    // The one pass is the clearing of the output, which takes place although nothing is drawn.
    EXPECT_EQ(recorder.GetLastStats().Passes, 1);

    GameObject& other = t.Scene.CreateObject("Other");
    auto& camera = other.AddComponent<Camera>();
    t.Render->SetCamera(&camera);
    EXPECT_EQ(t.Render->GetOutputCamera(t.Scene), &camera);
    t.Scene.Step(0.02f);
    EXPECT_TRUE(recorder.DrewObject("Thing"));
    // Destroying the chosen camera must also end the choice, or the render system would keep a
    // dangling pointer. The search then falls back to the scene's own cameras, and the only one
    // left is disabled.
    t.Scene.DestroyImmediate(&other);
    EXPECT_EQ(t.Render->GetOutputCamera(t.Scene), nullptr) << "the main camera is off";
}

TEST_F(RecordedFrames, CommandBuffersAndRequestedRendersDrawIntoTheirTargets) {
    GameObject& thing = t.AddShape("Thing", PrimitiveMesh::Cube, {0, 0, 3}, {1, 1, 1}, Color::White());
    // A switched-off camera draws only when asked, into its texture; it draws only its command list.
    GameObject& bufferCamera = t.Scene.CreateObject("BufferCamera");
    auto& camera = bufferCamera.AddComponent<Camera>();
    camera.SetEnabled(false);
    // With an empty mask no scene object is drawn by this camera's own pass, so each extra draw of
    // "Thing" must come from the command buffer.
    camera.CullingMask = LayerMask::Nothing();
    camera.TargetTexture = std::make_shared<RenderTexture>(64, 32, 16);
    auto buffer = std::make_shared<CommandBuffer>("outline");
    auto flat = std::make_shared<Material>(Shaders::UnlitColor);
    flat->SetColor(Color(1, 0, 0, 0));
    // The buffer sets no render target, so its commands go to the camera's own texture.
    buffer->ClearRenderTarget(true, true, Color::Clear());
    buffer->DrawRenderer(*thing.GetComponent<MeshRenderer>(), flat);
    camera.AddCommandBuffer(buffer);

    t.Scene.Step(0.02f);
    EXPECT_EQ(CountObject("Thing"), 1) << "not asked: the buffer camera drew nothing";
    // Render only notes the request. The drawing takes place in the next step, and the request is
    // used up there.
    camera.Render();
    t.Scene.Step(0.02f);
    ASSERT_EQ(CountObject("Thing"), 2);
    // The camera with a texture goes first, so its draw leads the list and the output camera's
    // follows.
    const auto& viaBuffer = recorder.GetLastDraws().front();
    EXPECT_FALSE(viaBuffer.ToOutput);
    EXPECT_EQ(viaBuffer.MainColor, Color(1, 0, 0, 0));
    EXPECT_EQ(camera.PixelWidth, 64);
    t.Scene.Step(0.02f);
    EXPECT_EQ(CountObject("Thing"), 1) << "asked once, drawn once";

    // Enabled cameras with a texture draw every frame, before the output camera.
    camera.SetEnabled(true);
    t.Scene.Step(0.02f);
    EXPECT_EQ(CountObject("Thing"), 2);
    EXPECT_FALSE(recorder.GetLastDraws().front().ToOutput);
    EXPECT_TRUE(recorder.GetLastDraws().back().ToOutput);
    // The camera shares this buffer, so emptying it takes effect without removing it from the
    // camera. The texture camera then has nothing left to draw.
    buffer->Clear();
    t.Scene.Step(0.02f);
    EXPECT_EQ(CountObject("Thing"), 1);

    // A camera that copies the main one draws what it draws, into its own texture, without the
    // other's command buffers.
    buffer->DrawRenderer(*thing.GetComponent<MeshRenderer>(), flat);
    auto& copy = t.Scene.CreateObject("Copy").AddComponent<Camera>();
    copy.CopyFrom(*t.Camera);
    // With a texture of its own the copy draws beside the main camera and does not compete with it
    // for the output.
    copy.TargetTexture = std::make_shared<RenderTexture>(16, 16);
    camera.RemoveCommandBuffer(buffer);
    t.Scene.Step(0.02f);
    EXPECT_EQ(CountObject("Thing"), 2) << "the copy and the main camera";
    EXPECT_EQ(copy.CullingMask, t.Camera->CullingMask);
    EXPECT_EQ(copy.BackgroundColor, t.Camera->BackgroundColor);
    EXPECT_TRUE(copy.GetCommandBuffers().empty());
}

class CountingImageStep : public Component, public IRenderImageHandler {
public:
    void OnRenderImage(const std::shared_ptr<RenderTexture>& source, const std::shared_ptr<RenderTexture>& destination,
                       RenderImageCommands& commands) override {
        seenSource = source;
        // A null destination stands for the output itself, as the last recorded draw confirms.
        sawOutput = destination == nullptr;
        // The camera's image of 400 by 300 is passed through a temporary of 200 by 150. This makes
        // two blits, the first to a texture and the second, with the tint, to the destination.
        auto half = commands.GetTemporary(source->GetWidth() / 2, source->GetHeight() / 2);
        commands.Blit(source, half);
        commands.Blit(half, destination, tint);
    }
    std::shared_ptr<Material> tint = std::make_shared<Material>(Shaders::BlitCopy);
    std::shared_ptr<RenderTexture> seenSource;
    bool sawOutput = false;
};

TEST_F(RecordedFrames, TheRenderImageStepDrawsTheCameraOffscreenThenBlitsToTheOutput) {
    t.AddShape("Thing", PrimitiveMesh::Cube, {0, 0, 3}, {1, 1, 1}, Color::White());
    auto& step = t.Camera->GetGameObject().AddComponent<CountingImageStep>();
    step.tint->SetColor(Color(0, 1, 0));
    t.Scene.Step(0.02f);
    // An ASSERT, because the next check reads through this pointer, which stays null if the step
    // was never called.
    ASSERT_TRUE(step.seenSource);
    EXPECT_EQ(step.seenSource->GetWidth(), 400);
    EXPECT_TRUE(step.sawOutput);
    const auto& draws = recorder.GetLastDraws();
    // The three draws are the shape into the offscreen source, the blit into the half-size texture
    // and the tinted blit to the output.
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].Object, "Thing");
    EXPECT_FALSE(draws[0].ToOutput);
    EXPECT_EQ(draws[1].Kind, DrawKind::Blit);
    EXPECT_FALSE(draws[1].ToOutput);
    EXPECT_EQ(draws[2].Kind, DrawKind::Blit);
    EXPECT_TRUE(draws[2].ToOutput);
    EXPECT_EQ(draws[2].MainColor, Color(0, 1, 0));
    // The same temporaries serve the next frame.
    std::shared_ptr<RenderTexture> first = step.seenSource;
    t.Scene.Step(0.02f);
    EXPECT_EQ(step.seenSource, first);
}

TEST_F(RecordedFrames, TheNullBackendHasNoImageToSave) {
    std::string error;
    // The two messages mark two stages: before any step there is no frame at all, and after one
    // there is a frame but no pixels behind it.
    EXPECT_FALSE(t.Render->SaveScreenshot("never.png", error));
    EXPECT_EQ(error, "no frame has been drawn yet");
    t.Scene.Step(0.02f);
    EXPECT_FALSE(t.Render->SaveScreenshot("never.png", error));
    EXPECT_EQ(error, "the null renderer draws no image");
    // The step counts as a drawn frame even with the null backend, and the refused saves add
    // nothing to the count.
    EXPECT_EQ(t.Render->GetFrameCount(), 1);
}

} // namespace
