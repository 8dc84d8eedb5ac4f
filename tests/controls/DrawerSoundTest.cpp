// The drawer's sounds as the percentage it is given moves.

#include "controls/DrawerSound.h"
#include "tests/controls/ControlsRig.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using testing_support::ControlsRig;

struct DrawerCase {
    friend void PrintTo(const DrawerCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.values); }
    std::vector<float> values;
    std::vector<std::string> played;
};

class DrawerSounds : public ::testing::TestWithParam<DrawerCase> {};

TEST_P(DrawerSounds, EachSoundOncePerCrossing) {
    ControlsRig rig;
    eng::GameObject& drawer = rig.Place("Drawer");
    auto* sound = ControlsRig::Part(drawer, "Rail/DrawerBox").GetComponent<Orvo::DrawerSound>();
    ASSERT_NE(sound, nullptr);
    for (float v : GetParam().values) {
        sound->OnDrawerUpdate(v);
        rig.Step();
    }
    EXPECT_EQ(rig.PlayedClips(), GetParam().played);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, DrawerSounds,
    ::testing::Values(
        // The open sound below 80, the close sound above 20, each armed again past its own mark.
        DrawerCase{{0, 50, 100, 50, 0}, {"DrawerOpen", "DrawerClose", "DrawerOpen"}},
        // Staying in a band plays nothing more.
        DrawerCase{{50, 50, 51, 49, 50}, {"DrawerOpen", "DrawerClose"}},
        // Exactly on the open mark the open sound neither plays nor is armed again.
        DrawerCase{{80, 80}, {"DrawerClose"}},
        DrawerCase{{90, 95, 100}, {"DrawerClose"}}));

} // namespace
