// Every room's start view, drawn offscreen: a room stands under a ceiling or a sky, never in a black
// void; in the command room's, the hands leave the status line clear.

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

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Options that draw the room offscreen, at this size, into `render` (left null when the machine
// cannot draw offscreen).
testing_support::RoomRig::Options Drawn(eng::RenderSystem*& render, int width, int height) {
    testing_support::RoomRig::Options options;
    options.beforeLoad = [&render, width, height](eng::Scene& scene) {
        std::string error;
        std::unique_ptr<eng::RenderBackend> backend = eng::CreateOffscreenBackend(width, height, error);
        if (!backend) return;
        render = &scene.AddSystem<eng::RenderSystem>(std::move(backend));
        render->AddFeature(std::make_unique<eng::UiRenderFeature>());
        render->AddFeature(std::make_unique<eng::SkinnedMeshFeature>());
    };
    return options;
}

TEST(RoomViews, AboveEveryRoomInItsStartViewIsACeilingOrASky) {
    const std::filesystem::path scenes = eng::ResourceStore::DefaultAssetsRoot() / "scenes";
    int rooms = 0;
    for (const auto& entry : std::filesystem::directory_iterator(scenes)) {
        const std::string room = entry.path().stem().string();
        SCOPED_TRACE(room);
        ++rooms;
        eng::RenderSystem* render = nullptr;
        testing_support::RoomRig rig(room, Drawn(render, 320, 180));
        if (!render) GTEST_SKIP() << "no offscreen rendering";
        rig.Step(36);
        eng::Bitmap authored, marked;
        std::string error;
        ASSERT_TRUE(render->ReadLastFrame(authored, error)) << error;
        // What the camera's background shows through: the pixels a magenta background changes.
        eng::Camera::Main(rig.scene)->BackgroundColor = eng::Color(1.0f, 0.0f, 1.0f, 1.0f);
        rig.Step();
        ASSERT_TRUE(render->ReadLastFrame(marked, error)) << error;

        // In the top sixth of the view, the background is a sky: light, never a dark void.
        int dark = 0, seen = 0;
        for (int y = 0; y < authored.GetHeight() / 6; ++y) {
            for (int x = 0; x < authored.GetWidth(); ++x, ++seen) {
                const eng::Color32 c = authored.GetPixel(x, y);
                const bool background = !(c == marked.GetPixel(x, y));
                dark += background && c.r < 60 && c.g < 60 && c.b < 60 ? 1 : 0;
            }
        }
        EXPECT_LT(dark, seen / 100) << dark << " of " << seen << " pixels at the top are a dark void";
    }
    EXPECT_GE(rooms, 10);
}

TEST(RoomViews, AtTheCommandRoomsStartViewTheHandsLeaveTheStatusLineClear) {
    eng::RenderSystem* render = nullptr;
    testing_support::RoomRig rig("command-room", Drawn(render, 1280, 720));
    if (!render) GTEST_SKIP() << "no offscreen rendering";
    rig.Step(36);
    eng::Bitmap withHands, withoutHands;
    std::string error;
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
