// Every room's start view as vantrel-vr draws it headless: a room stands under a ceiling or a sky,
// never in a black void.

#include "platform/render/Bitmap.h"
#include "platform/reflect/ResourceStore.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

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

} // namespace
