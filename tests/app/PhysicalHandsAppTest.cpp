// The physical-hands room as a user runs it: the real vantrel-vr, headless, with a script that takes
// the right controller down through the push button and, later, into the bare table. The physical
// hand stops on the button's housing and presses it while the controller goes on through; on the
// table it rests on the top while its anchor is 5 cm below. Read back from the scene dump.

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr float kHousingTop = 0.93f;  // the push button's housing on the 0.9 m table
constexpr float kTableTop = 0.9f;
constexpr float kPalmHalfHeight = 0.02f;
constexpr const char* kRightAnchor = "Rig/TrackingSpace/RightHandAnchor/AttachToTransform";

// The room after `frames` frames of the script (all of it when 0), as its dump.
nlohmann::json RunRoom(const testing_support::TempDir& dir, int frames) {
    const char* build = std::getenv("VR_BUILD_DIR");
    std::ostringstream command;
    command << (build ? build : ".") << "/vantrel-vr --headless --scene physical-hands-room --settings " << dir.File("s.db")
            << " --script tests/app/fixtures/scripts/physical-hand-press-button.json";
    if (frames > 0) command << " --frames " << frames;
    command << " --dump " << dir.File("dump.json") << " > " << dir.File("out.txt") << " 2>&1";
    EXPECT_EQ(std::system(command.str().c_str()), 0) << std::ifstream(dir.File("out.txt")).rdbuf();
    std::ifstream dump(dir.File("dump.json"));
    return nlohmann::json::parse(dump, nullptr, false);
}

// The object at a path of names in a dump, or nullptr.
const nlohmann::json* Find(const nlohmann::json& dump, const std::string& path) {
    const nlohmann::json* level = &dump["objects"];
    const nlohmann::json* found = nullptr;
    std::istringstream names(path);
    for (std::string name; std::getline(names, name, '/');) {
        found = nullptr;
        for (const auto& o : *level) {
            if (o["name"] == name) found = &o;
        }
        if (!found) return nullptr;
        level = &(*found)["children"];
    }
    return found;
}

std::string Label(const nlohmann::json& dump) {
    const nlohmann::json* text = Find(dump, "ButtonLabel/Text");
    if (!text) return "(no label)";
    for (const auto& c : (*text)["components"]) {
        if (c["type"] == "Text") return c["Text"];
    }
    return "(no text)";
}

float Height(const nlohmann::json* object) { return object ? (*object)["position"][1].get<float>() : -1.0f; }

} // namespace

TEST(PhysicalHandsRoom, TheHandPressesThePushButtonAndStopsOnTheTableWhileTheControllerGoesThrough) {
    testing_support::TempDir dir;
    // Frame 86 (1.2 s): the controller is 8 cm below the housing; the hand, let go of by its anchor,
    // sits on the housing with its grabber in the cap, which is down.
    const nlohmann::json pressing = RunRoom(dir, 86);
    EXPECT_EQ(Label(pressing), "Button: down");
    const nlohmann::json* hand = Find(pressing, "RightPhysicalHand");
    ASSERT_NE(hand, nullptr) << "the hand is still on its anchor";
    EXPECT_NEAR(Height(hand), kHousingTop + kPalmHalfHeight, 0.01f);
    EXPECT_NEAR(Height(Find(pressing, kRightAnchor)), 0.85f, 1e-3f);

    // The whole script: back up (the button comes up), then into the bare table.
    const nlohmann::json end = RunRoom(dir, 0);
    EXPECT_EQ(Label(end), "Button: up");
    hand = Find(end, "RightPhysicalHand");
    ASSERT_NE(hand, nullptr);
    EXPECT_NEAR(Height(hand), kTableTop + kPalmHalfHeight, 0.01f) << "resting on the table top";
    EXPECT_NEAR((*hand)["position"][0].get<float>(), 0.3f, 0.01f);
    EXPECT_NEAR(Height(Find(end, kRightAnchor)), 0.85f, 1e-3f) << "the anchor went on into the table";
}
