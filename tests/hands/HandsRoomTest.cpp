// The hands room as its file lays it out, with simulated controllers: the hand model set that shows
// the body, with the UI pointer fitted to it; the player's hands close with the grip and point with
// the trigger, the IK body's hands reach the controllers and its head is shrunk out of the view, and
// drawn offscreen the closing hand and the reaching arms show.

#include "hands/CharacterIK.h"
#include "hands/HandController.h"
#include "hands/HandModelSelector.h"
#include "modules/Modules.h"
#include "platform/anim/Animator.h"
#include "platform/anim/SkinnedMeshRenderer.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/render/skinned/SkinnedMeshFeature.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/xr/XRSystem.h"
#include "platform/xr/simulated/SimulatedXRBackend.h"
#include "tests/platform/render/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

using eng::HumanBodyBones;
using eng::Vec3;

namespace {

// Loads the whole room, works two simulated controllers and reads the result, first from animators
// and bones and then from drawn pixels. HandsRoom registers the types, adds the input, render and
// resource systems, and only then loads the file and runs 30 frames, so a test starts from a
// settled pose. The first two tests use a backend that draws nothing; the render tests pass in an
// offscreen one or are skipped. Those look through the camera made by Watch, and Draw steps a
// frame before it reads the image.
constexpr float kFrameSeconds = 1.0f / 72.0f;
constexpr int kSize = 240;
const std::string kSpace = "Player/PlayerCapsule/CameraRig/TrackingSpace/";

struct HandsRoom {
    explicit HandsRoom(std::unique_ptr<eng::RenderBackend> backend = std::make_unique<eng::NullRenderBackend>(kSize, kSize)) {
        RegisterModules(eng::TypeRegistry::Global());
        // The device pointers taken from this backend stay good after it is moved into the
        // XRSystem: the move passes on ownership and leaves the object where it is.
        auto xr = std::make_unique<eng::SimulatedXRBackend>();
        // No headset: the view stands at eye height above the floor, as on a desktop.
        left = &xr->AddController(eng::InputDeviceCharacteristics::Left, "Oculus Touch Controller", "Oculus");
        right = &xr->AddController(eng::InputDeviceCharacteristics::Right, "Oculus Touch Controller", "Oculus");
        for (eng::SimulatedDevice* device : {left, right}) device->Connect();
        // Hands held in front of the chest, within the arms' reach.
        left->SetPose({-0.2f, -0.4f, 0.35f}, eng::Quat::Euler({-10, 0, 0}));
        right->SetPose({0.22f, -0.35f, 0.3f}, eng::Quat::Euler({-30, 10, 0}));
        scene.AddSystem<eng::XRSystem>(std::move(xr));
        render = &scene.AddSystem<eng::RenderSystem>(std::move(backend));
        render->AddFeature(std::make_unique<eng::SkinnedMeshFeature>());
        const std::filesystem::path assets = eng::ResourceStore::DefaultAssetsRoot();
        auto& resources = scene.AddSystem(std::make_shared<eng::ResourceStore>(assets));
        // Loaded last, since the components the file names are created from the registered types
        // and find the systems above already in the scene.
        eng::SceneLoader(eng::TypeRegistry::Global(), &resources).LoadFile(scene, assets / "scenes" / "hands-room.json");
        Step(30);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Step(kFrameSeconds);
    }
    eng::Transform& Find(const std::string& path) const {
        eng::GameObject* go = scene.FindByPath(path);
        if (!go) throw std::runtime_error("no object " + path);
        return go->GetTransform();
    }
    eng::Animator& HandModel(const char* side) const {
        // The model comes from the controller's HandAnimator, so it is the one of the set selected
        // at the time of the call.
        return *Find(kSpace + side + "HandAnchor/" + side + "Controller").GetGameObject().GetComponent<Orvo::HandController>()->HandAnimator;
    }
    eng::Animator& Body() const { return *Find(kSpace + "IKBody").GetGameObject().GetComponent<eng::Animator>(); }

    eng::Scene scene{"hands-room"};
    eng::RenderSystem* render = nullptr;
    eng::SimulatedDevice* left = nullptr;
    eng::SimulatedDevice* right = nullptr;
};

TEST(HandsRoom, ShowsTheHandsWithTheIKBodyWhoseHandsReachTheControllersAndWhoseHeadIsShrunk) {
    HandsRoom room;
    // kSpace ends in a slash; cutting off that one character gives the path of TrackingSpace
    // itself.
    const auto* selector = room.Find(kSpace.substr(0, kSpace.size() - 1)).GetGameObject().GetComponent<Orvo::HandModelSelector>();
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->GetSelectedHandGFX(), 1);
    // The UI pointer on the right hand is fitted to the hand models of that set.
    const eng::Transform& pointer = room.Find(kSpace + "RightHandAnchor/RightPointer");
    EXPECT_LT(Vec3::Distance(pointer.GetLocalPosition(), {0.045f, 0.07f, 0.12f}), 1e-5f);
    EXPECT_LT(eng::Quat::Angle(pointer.GetLocalRotation(), eng::Quat::Euler({-9.125f, 4.65f, 0})), 0.01f);
    EXPECT_EQ(room.HandModel("Right").GetGameObject().GetName(), "HandsIK");
    EXPECT_TRUE(room.Find(kSpace + "IKBody").GetGameObject().GetActiveInHierarchy());
    for (const char* side : {"Left", "Right"}) {
        SCOPED_TRACE(side);
        const HumanBodyBones bone = side[0] == 'L' ? HumanBodyBones::LeftHand : HumanBodyBones::RightHand;
        const eng::Transform& anchor = room.Find(kSpace + side + "HandAnchor");
        EXPECT_LT(Vec3::Distance(room.Body().GetBoneTransform(bone)->GetPosition(), anchor.GetPosition()), 0.001f);
    }
    // A scale of zero draws the vertices that follow only the head bone together into one point,
    // so the head does not block a view from inside it.
    EXPECT_EQ(room.Body().GetBoneTransform(HumanBodyBones::Head)->GetLocalScale(), Vec3::Zero());
}

TEST(HandsRoom, TheGripClosesTheHandAndTheTriggerCurlsTheIndex) {
    HandsRoom room;
    eng::Animator& right = room.HandModel("Right");
    eng::Animator& left = room.HandModel("Left");
    const float pointing = left.GetLayerWeight(2);
    // Grip on one hand and trigger on the other, so each effect shows alone: the left hand's Flex
    // must stay near 0 with its trigger fully pulled.
    room.right->SetFeature(eng::XRFeature::Grip, 1.0f);
    room.left->SetFeature(eng::XRFeature::Trigger, 1.0f);
    room.Step(30);
    EXPECT_GT(right.GetFloat("Flex"), 0.99f);
    EXPECT_LT(left.GetFloat("Flex"), 0.01f);
    EXPECT_GT(pointing, 0.4f) << "released, the index is half out";
    EXPECT_LT(left.GetLayerWeight(2), 0.01f) << "pulled, it curls round the trigger";
}

// Pixels whose colour differs clearly between two images of the same size.
long ChangedPixels(const eng::Bitmap& a, const eng::Bitmap& b) {
    long changed = 0;
    for (int y = 0; y < a.GetHeight(); ++y) {
        for (int x = 0; x < a.GetWidth(); ++x) {
            const eng::Color32 p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            // Adds 1 for a pixel whose three channel differences sum to more than 60; alpha is
            // left out. A change of 20 in each channel makes 60 and is not counted, while 21 in
            // each makes 63 and is.
            changed += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60;
        }
    }
    return changed;
}

// A camera of the test's own, looking at `target` from `from`, that the room is drawn with.
eng::Camera& Watch(HandsRoom& room, Vec3 from, Vec3 target) {
    // The player's own camera is switched off, so the room is seen through TestEye instead.
    room.Find(kSpace + "CenterEyeAnchor").GetGameObject().GetComponent<eng::Camera>()->SetEnabled(false);
    eng::GameObject& eye = room.scene.CreateObject("TestEye");
    eye.SetTag("MainCamera");
    eye.GetTransform().SetPosition(from);
    eye.GetTransform().LookAt(target);
    auto& camera = eye.AddComponent<eng::Camera>();
    camera.NearClipPlane = 0.02f;
    camera.ClearFlags = eng::CameraClearFlags::SolidColor;
    camera.BackgroundColor = eng::Color(0, 0, 0, 1);  // black beyond the room
    return camera;
}

eng::Bitmap Draw(HandsRoom& room) {
    // The step draws the frame that ReadPixels then fetches, so each call also moves the scene on
    // by one frame. A failed read marks the test as failed but still returns, with the image as it
    // then is.
    room.Step();
    eng::Bitmap image;
    std::string error;
    EXPECT_TRUE(room.render->GetBackend().ReadPixels(image, error)) << error;
    return image;
}

TEST(HandsRoomRender, WithTheGripPulledTheHandsSilhouetteDiffersFromTheOpenHand) {
    RENDER_TEST_OFFSCREEN_OR_SKIP(backend, kSize, kSize);
    HandsRoom room(std::move(backend));
    const Vec3 hand = room.Find(kSpace + "RightHandAnchor").GetPosition();
    Watch(room, hand + Vec3(0, 0.25f, -0.1f), hand);
    const eng::Bitmap open = Draw(room);
    // Two pictures of the open hand must match exactly; otherwise movement in the room could pass
    // for the effect of the grip.
    EXPECT_EQ(ChangedPixels(open, Draw(room)), 0) << "the open hand holds still";
    room.right->SetFeature(eng::XRFeature::Grip, 1.0f);
    room.Step(30);
    // 240 × 240 / 50 is 1152 pixels, 2 % of the picture.
    EXPECT_GT(ChangedPixels(open, Draw(room)), kSize * kSize / 50) << "the curled fingers change the hand's outline";
}

TEST(HandsRoomRender, TheIKBodysArmsEndAtTheControllerAnchors) {
    RENDER_TEST_OFFSCREEN_OR_SKIP(backend, kSize, kSize);
    HandsRoom room(std::move(backend));
    // Only the body, in one flat colour, seen from the player's right.
    for (const char* side : {"Left", "Right"}) room.HandModel(side).GetGameObject().SetActive(false);
    // Unlit, so the body has the same red wherever the light falls and can be counted by its
    // colour.
    auto flat = std::make_shared<eng::Material>(eng::Shaders::UnlitColor);
    flat->SetColor(eng::Color(1, 0, 0, 1));
    room.Find(kSpace + "IKBody").GetGameObject().GetComponent<eng::SkinnedMeshRenderer>()->SetSharedMaterial(flat);
    room.Find("MirrorCharacter").GetGameObject().SetActive(false);
    const Vec3 leftAnchor = room.Find(kSpace + "LeftHandAnchor").GetPosition();
    const Vec3 rightAnchor = room.Find(kSpace + "RightHandAnchor").GetPosition();
    const Vec3 between = (leftAnchor + rightAnchor) * 0.5f;
    eng::Camera& camera = Watch(room, between + Vec3(1.2f, 0.1f, 0.3f), between + Vec3(0, 0, -0.1f));
    const eng::Bitmap image = Draw(room);
    // Counts the red pixels in a square around a projected point, as all of them less those that
    // differ. A `half` of 5 gives 11 × 11 = 121 pixels and 3 gives 7 × 7 = 49; the + 1 keeps the
    // point in the middle.
    const auto bodyPixels = [&](Vec3 world, int half) {
        int x = 0, y = 0;
        render_test::ToPixel(camera, world, x, y);
        const render_test::PixelRect r{x - half, y - half, x + half + 1, y + half + 1};
        return r.Width() * r.Height() - render_test::CountDifferent(image, r, {255, 0, 0, 255}, 40);
    };
    const Vec3 forward = room.Find(kSpace + "RightHandAnchor").GetForward();
    for (const Vec3& anchor : {leftAnchor, rightAnchor}) {
        EXPECT_GT(bodyPixels(anchor, 5), 10) << "the forearm reaches the anchor";
        EXPECT_EQ(bodyPixels(anchor + forward * 0.25f, 3), 0) << "and stops there";
    }
}

} // namespace
