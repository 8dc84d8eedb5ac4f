// The physical-hands room as a user runs it: the real vantrel-vr, headless, with a script that takes
// the right controller down through the push button and, later, into the bare table. The physical
// hand stops on the button's housing and presses it while the controller goes on through; on the
// table it rests on the top while its anchor is 5 cm below. Read back from the scene dump.

#include "tests/support/HeadlessRun.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

constexpr float kHousingTop = 0.93f;  // the push button's housing on the 0.9 m table
constexpr float kTableTop = 0.9f;
constexpr float kPalmHalfHeight = 0.02f;
constexpr const char* kRightAnchor = "CameraRig/TrackingSpace/RightHandAnchor/AttachToTransform";

using testing_support::HeadlessRun;

// The room after `frames` frames of the script (all of it when 0), as its dump.
nlohmann::json RunRoom(const testing_support::TempDir& dir, int frames) {
    return HeadlessRun::Dump(dir, "physical-hands-room", "physical-hand-press-button.json", frames);
}

const auto& Find = HeadlessRun::Find;

std::string Label(const nlohmann::json& dump) {
    const nlohmann::json* text = Find(dump, "ButtonLabel/Text");
    if (!text) return "(no label)";
    const nlohmann::json& label = HeadlessRun::Component(*text, "Text");
    return label.is_null() ? "(no text)" : label["Text"].get<std::string>();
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
