// The grab room as the player sees it, drawn offscreen: a cube taken from the table and held up in
// the right hand, and the ring around the far ball, drawn larger when a hand could take the ball.
// Checked on the saved screenshot.

#include "tests/platform/render/RenderTestSupport.h"

#include "grab/Grabbable.h"
#include "grab/RingHelper.h"
#include "input/ControllerModel.h"
#include "modules/Modules.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/ui/UiRenderFeature.h"
#include "tests/grab/GrabRoomRig.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

using testing_support::GrabRoomRig;

namespace {

constexpr int kSize = 480;
constexpr float kRingRadius = 0.14f;  // the ring drawn larger, with a margin (metres)

class GrabRoomView : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterModules(eng::TypeRegistry::Global()); }

    void SetUp() override {
        RENDER_TEST_OFFSCREEN_OR_SKIP(backend, kSize, kSize);
        room = std::make_unique<GrabRoomRig>([&](eng::Scene& scene) {
            render = &scene.AddSystem<eng::RenderSystem>(std::move(backend));
            render->AddFeature(std::make_unique<eng::UiRenderFeature>());
        });
        camera = eng::Camera::Main(room->scene);
        ASSERT_NE(camera, nullptr);
        // This close to the eye the controller in the hand would cover the cube it holds.
        for (Orvo::ControllerModel* model : room->scene.FindObjectsOfType<Orvo::ControllerModel>()) model->SetEnabled(false);
    }

    eng::Bitmap Screenshot(const std::string& name) {
        room->Step();
        std::string error;
        EXPECT_TRUE(render->SaveScreenshot(dir.File(name), error)) << error;
        eng::Bitmap image;
        EXPECT_TRUE(eng::Bitmap::LoadPng(dir.File(name), image, error)) << error;
        return image;
    }

    // Near-white pixels (the ring's colour, dimmed by its opacity) in a square around the ball.
    int RingPixels(const eng::Bitmap& image) const {
        const eng::Vec3 ball = room->scene.FindByPath("FarBall")->GetTransform().GetPosition();
        const render_test::PixelRect r =
            render_test::Project(*camera, {ball - eng::Vec3{kRingRadius, kRingRadius, 0}, ball + eng::Vec3{kRingRadius, kRingRadius, 0}});
        int n = 0;
        for (int y = r.Y0; y < r.Y1; ++y) {
            for (int x = r.X0; x < r.X1; ++x) {
                const eng::Color32 c = image.GetPixel(x, y);
                n += c.r > 150 && c.g > 150 && c.b > 150 ? 1 : 0;
            }
        }
        return n;
    }

    testing_support::TempDir dir;
    std::unique_ptr<GrabRoomRig> room;
    eng::RenderSystem* render = nullptr;
    eng::Camera* camera = nullptr;
};

} // namespace

TEST_F(GrabRoomView, ACubeHeldUpInTheRightHandAndTheRingAroundTheFarBall) {
    eng::GameObject* cube = room->scene.FindByPath("Cubes/KinematicCube");
    ASSERT_NE(cube, nullptr);
    room->PlaceHand(*room->right, cube->GetTransform().GetPosition());
    room->Step(10);
    room->SetGrip(*room->right, 1.0f);
    room->Step(5);
    ASSERT_TRUE(cube->GetComponent<Orvo::Grabbable>()->BeingHeld());
    // Up into view, to the right of the ball; the room has faded in meanwhile.
    room->PlaceHand(*room->right, {0.15f, 1.45f, 0.6f});
    room->Step(30);

    const eng::Bitmap image = Screenshot("grab-room.png");
    const eng::Vec3 at = cube->GetTransform().GetPosition();
    const float h = 0.04f;  // half the cube
    const render_test::PixelRect face = render_test::Project(*camera, {at - eng::Vec3{h, h, h}, at + eng::Vec3{h, h, -h}}, 2);
    ASSERT_GT(face.Width(), 20);
    // Orange: the kinematic cube's colour, lit; the hand model covers only part of it.
    const eng::Color32 cubeColor = render_test::MedianColor(image, face);
    EXPECT_GT(cubeColor.r, 170) << int(cubeColor.r) << " " << int(cubeColor.g) << " " << int(cubeColor.b);
    EXPECT_GT(cubeColor.r, cubeColor.g + 30);
    EXPECT_LT(cubeColor.b, 110);

    const int ring = RingPixels(image);
    EXPECT_GT(ring, 40);

    // Drawn at the size it has when a hand could take the ball: larger, so more of it shows.
    auto* helper = room->Find<Orvo::RingHelper>("FarBall/Ring Helper");
    ASSERT_NE(helper, nullptr);
    helper->ringSizeInRange = helper->ringSizeGrabbable;
    EXPECT_GT(RingPixels(Screenshot("grab-room-larger-ring.png")), ring * 5 / 4);

    // Without the ring, nothing near-white is left there.
    helper->GetGameObject().SetActive(false);
    EXPECT_LT(RingPixels(Screenshot("grab-room-no-ring.png")), 5);
}
