// Every room's start view as vantrel-vr draws it headless: a room stands under a ceiling or a sky,
// never in a black void; in the command room's, the hands leave the status line clear.

#include "platform/anim/SkinnedMeshRenderer.h"
#include "platform/render/Bitmap.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/gl/GlBackends.h"
#include "platform/render/skinned/SkinnedMeshFeature.h"
#include "platform/render/ui/UiRenderFeature.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/ui/RectTransform.h"
#include "tests/rooms/RoomRig.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(RoomViews, AboveEveryRoomInItsStartViewIsACeilingOrASky) {
    const char* build = std::getenv("VR_BUILD_DIR");
    const std::filesystem::path scenes = eng::ResourceStore::DefaultAssetsRoot() / "scenes";
    int rooms = 0;
    for (const auto& entry : std::filesystem::directory_iterator(scenes)) {
        const std::string room = entry.path().stem().string();
        SCOPED_TRACE(room);
        ++rooms;
        testing_support::TempDir dir;
        const std::string command = std::string(build ? build : ".") + "/vantrel-vr --headless --scene " + room +
                                    " --frames 30 --size 320x180 --screenshot " + dir.File("view.png") + " --settings " +
                                    dir.File("s.db") + " > " + dir.File("out.txt") + " 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << std::ifstream(dir.File("out.txt")).rdbuf();
        eng::Bitmap view;
        std::string error;
        ASSERT_TRUE(eng::Bitmap::LoadPng(dir.File("view.png"), view, error)) << error;

        // The top sixth of the view, across its middle half (the corners may hold the desktop's texts).
        int dark = 0, seen = 0;
        for (int y = 0; y < view.GetHeight() / 6; ++y) {
            for (int x = view.GetWidth() / 4; x < view.GetWidth() * 3 / 4; ++x, ++seen) {
                const eng::Color32 c = view.GetPixel(x, y);
                dark += c.r < 50 && c.g < 50 && c.b < 50 ? 1 : 0;
            }
        }
        EXPECT_LT(dark, seen / 100) << dark << " of " << seen << " pixels at the top are dark";
    }
    EXPECT_GE(rooms, 8);
}

TEST(RoomViews, AtTheCommandRoomsStartViewTheHandsLeaveTheStatusLineClear) {
    std::string error;
    std::unique_ptr<eng::RenderBackend> backend = eng::CreateOffscreenBackend(1280, 720, error);
    if (!backend) GTEST_SKIP() << "no offscreen rendering: " << error;
    eng::RenderSystem* render = nullptr;
    testing_support::RoomRig::Options options;
    options.beforeLoad = [&](eng::Scene& scene) {
        render = &scene.AddSystem<eng::RenderSystem>(std::move(backend));
        render->AddFeature(std::make_unique<eng::UiRenderFeature>());
        render->AddFeature(std::make_unique<eng::SkinnedMeshFeature>());
    };
    testing_support::RoomRig rig("command-room", options);
    rig.Step(36);
    eng::Bitmap withHands, withoutHands;
    ASSERT_TRUE(render->ReadLastFrame(withHands, error)) << error;
    for (eng::SkinnedMeshRenderer* hand : rig.scene.FindObjectsOfType<eng::SkinnedMeshRenderer>()) hand->SetEnabled(false);
    rig.Step();
    ASSERT_TRUE(render->ReadLastFrame(withoutHands, error)) << error;

    // Where the status line lies in the view, in rows from the top.
    const auto& line = rig.Get<eng::RectTransform>("StatusCanvas/StatusLine");
    const eng::Rect rect = line.GetRect();
    const eng::Camera& view = *eng::Camera::Main(rig.scene);
    int left = withHands.GetWidth(), right = 0, top = withHands.GetHeight(), bottom = 0;
    for (eng::Vec2 corner : {eng::Vec2{rect.X, rect.Y}, eng::Vec2{rect.X + rect.Width, rect.Y + rect.Height}}) {
        const eng::Vec3 at = view.WorldToScreenPoint(line.TransformPoint({corner.x, corner.y, 0.0f}));
        left = std::min(left, static_cast<int>(at.x));
        right = std::max(right, static_cast<int>(at.x));
        top = std::min(top, withHands.GetHeight() - static_cast<int>(at.y));
        bottom = std::max(bottom, withHands.GetHeight() - static_cast<int>(at.y));
    }
    left = std::max(left, 0);
    right = std::min(right, withHands.GetWidth() - 1);
    ASSERT_GE(top, 0) << "the status line is in the view";
    ASSERT_LT(bottom, withHands.GetHeight());
    int covered = 0;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) covered += withHands.GetPixel(x, y) == withoutHands.GetPixel(x, y) ? 0 : 1;
    }
    EXPECT_EQ(covered, 0) << "pixels of the status line (" << left << ", " << top << ") to (" << right << ", " << bottom
                          << ") that the hands cover";
}

} // namespace
