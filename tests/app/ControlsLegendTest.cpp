// The F1 legend of each room at a desktop lists the keys that act there, as the room's own components
// are set: walking, sprinting and jumping only where smooth locomotion is the way of moving, T as a
// teleport or a walk as it is here, the board's paging only where there is a board.

#include "app/ControlsLegend.h"
#include "player/LocomotionManager.h"
#include "tests/support/DesktopRoom.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Keys(const std::vector<ControlsLegend::Line>& lines) {
    std::vector<std::string> keys;
    for (const auto& line : lines) keys.push_back(line.Keys);
    return keys;
}

bool Has(const std::vector<std::string>& keys, const std::string& key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

std::string ActionOf(const std::vector<ControlsLegend::Line>& lines, const std::string& keys) {
    for (const auto& line : lines) {
        if (line.Keys == keys) return line.Action;
    }
    return "(not listed)";
}

} // namespace

TEST(ControlsLegend, EachRoomListsTheKeysThatActThere) {
    struct Room {
        const char* scene;
        bool walks;      // W A S D, Shift and Space
        bool pages;      // the board's Previous / Next
        const char* t;   // what T does
    };
    const char* aim = "aim a teleport where you look; let go to jump";
    const char* walk = "walk forward";
    const Room rooms[] = {
        {"command-room", false, true, aim},     {"grab-room", true, false, walk},
        {"hands-room", false, false, aim},      {"locomotion-room", true, false, walk}, {"reach-room", true, false, walk},
        {"utilities-room", true, false, walk},
    };
    for (const Room& r : rooms) {
        SCOPED_TRACE(r.scene);
        testing_support::TempDir dir;
        testing_support::DesktopRoom room(r.scene, dir.File("s.db"));
        room.Step(2);
        const auto lines = ControlsLegend::For(room.scene);
        const auto keys = Keys(lines);
        EXPECT_EQ(Has(keys, "W A S D / arrows"), r.walks);
        EXPECT_EQ(Has(keys, "Left Shift (held)"), r.walks);
        EXPECT_EQ(Has(keys, "Space"), r.walks);
        EXPECT_EQ(Has(keys, "Previous / Next on the board"), r.pages);
        EXPECT_EQ(ActionOf(lines, "T (held)"), r.t);
        // Everywhere: turning, placing the hands, the grips, the view's height, and the legend itself.
        EXPECT_EQ(ActionOf(lines, "Q / E"), "turn 45 degrees left / right");
        EXPECT_TRUE(Has(keys, "Hold G (right hand), F (left) or both + move the mouse"));
        EXPECT_EQ(ActionOf(lines, "X / B"), "right / left grip: take hold of what the hand touches");
        EXPECT_TRUE(Has(keys, "LeftAlt / LeftControl (held)"));
        EXPECT_EQ(keys.back(), "Escape");
    }
}

TEST(ControlsLegend, FollowsTheWayOfMovingChosenNow) {
    testing_support::TempDir dir;
    testing_support::DesktopRoom room("locomotion-room", dir.File("s.db"));
    room.scene.FindObjectOfType<Orvo::LocomotionManager>()->ChangeLocomotion(Orvo::LocomotionType::Teleport, false);
    room.Step();
    const auto lines = ControlsLegend::For(room.scene);
    EXPECT_FALSE(Has(Keys(lines), "W A S D / arrows"));
    EXPECT_EQ(ActionOf(lines, "T (held)"), "aim a teleport where you look; let go to jump");
    const std::string text = ControlsLegend::Text(lines);
    EXPECT_EQ(text.substr(0, text.find('\n')), "Controls here");
    EXPECT_NE(text.find("\nQ / E: turn 45 degrees left / right\n"), std::string::npos) << text;
}
