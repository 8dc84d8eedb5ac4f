// The drawer's sounds as the percentage it is given moves.

#include "controls/DrawerSound.h"
#include "platform/audio/AudioClip.h"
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
    auto* sound = &rig.scene.CreateObject("Drawer").AddComponent<Orvo::DrawerSound>();
    std::string error;
    sound->DrawerOpenSound = eng::AudioClip::FromStore(*rig.resources, "DrawerOpen", error);
    sound->DrawerCloseSound = eng::AudioClip::FromStore(*rig.resources, "DrawerClose", error);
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
