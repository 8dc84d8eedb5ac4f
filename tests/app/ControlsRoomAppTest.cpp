// The controls room as a user runs it: the real vantrel-vr, headless, with an input script in which
// the right hand pulls the lever a metre past its top and the left hand holds the door's handle
// still; read back from the scene dump.

#include "tests/support/HeadlessRun.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using testing_support::HeadlessRun;

const auto& Find = HeadlessRun::Find;
const auto& Component = HeadlessRun::Component;

} // namespace

TEST(ControlsRoom, TheLeverHeldAMetrePastItsTopReads100PercentAndTheDoorHeldStillStaysLatched) {
    testing_support::TempDir dir;
    // Both hands took hold at frame 20; the right one went 1 m past the lever's top by frame 112.
    const nlohmann::json dump = HeadlessRun::Dump(dir, "controls-room", "controls-lever-past-top-door-held-still.json", 250);
    const nlohmann::json* lever = Find(dump, "Lever/Pivot/Handle");
    ASSERT_NE(lever, nullptr);
    EXPECT_EQ(Component(*lever, "Grabbable")["BeingHeld"], true);
    EXPECT_EQ(Component(*lever, "Lever")["LeverPercentage"].get<float>(), 100.0f);
    EXPECT_LE((*lever)["localEulerAngles"][0].get<float>(), 45.05f) << "no farther than its hinge";
    EXPECT_EQ(Component(*Find(dump, "LeverLabel/Text"), "Text")["Text"], "Lever: 100 %");
    EXPECT_EQ(Component(*Find(dump, "LeverSwitchLabel/Text"), "Text")["Text"], "on");

    const nlohmann::json* handle = Find(dump, "Door/Panel/HandleAnchor/Handle");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(Component(*handle, "Grabbable")["BeingHeld"], true);
    const nlohmann::json& door = Component(*Find(dump, "Door/Panel"), "DoorHelper");
    EXPECT_LT(door["DegreesTurned"].get<float>(), door["DegreesTurnToOpen"].get<float>());
    EXPECT_EQ(door["doorLocked"], true);
    EXPECT_EQ(door["angle"].get<float>(), 0.0f);
}
