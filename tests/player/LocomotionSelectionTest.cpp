// Choosing between teleporting and smooth locomotion, and the choice kept in a real settings file.

#include "platform/settings/SettingsStore.h"
#include "player/PlayerTeleport.h"
#include "tests/player/PlayerRig.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>

using Orvo::ControllerBinding;
using Orvo::LocomotionType;
using Orvo::PlayerTeleport;
using testing_support::PlayerRig;
using testing_support::PlayerRigOptions;
using testing_support::TempDir;

namespace {

// Checks how the locomotion choice is loaded, switched and saved, using a full player rig whose
// selection must agree with its smooth and teleport components. The storage tests share one
// settings file in a temporary directory, read back through a second store or a second rig. The
// directory is declared before the rigs that use it and so is removed after them. Checks follow a
// step, in which the rig starts up and sees new input.
PlayerRigOptions FromSettings(const std::string& file) {
    PlayerRigOptions options;
    options.loadFromSettings = true;
    options.settingsFile = file;
    return options;
}

// The selection and both components are checked together, so a choice that is recorded but not
// applied fails, as does one that leaves both ways of moving enabled.
void ExpectSelected(const PlayerRig& rig, LocomotionType type) {
    EXPECT_EQ(rig.player->SelectedLocomotion(), type);
    EXPECT_EQ(rig.smooth->GetEnabled(), type == LocomotionType::SmoothLocomotion);
    EXPECT_EQ(rig.player->GetComponent<PlayerTeleport>()->GetEnabled(), type == LocomotionType::Teleport);
}

} // namespace

TEST(LocomotionManager, LoadsTheStoredChoiceZeroMeaningTeleport) {
    struct Case {
        std::optional<int> stored;
        LocomotionType expected;
    };
    // A missing key counts as 0 and gives teleporting; the nonzero values tried, 2 and -1
    // included, give smooth locomotion.
    const Case cases[] = {{std::nullopt, LocomotionType::Teleport},
                          {0, LocomotionType::Teleport},
                          {1, LocomotionType::SmoothLocomotion},
                          {2, LocomotionType::SmoothLocomotion},
                          {-1, LocomotionType::SmoothLocomotion}};
    for (const Case& c : cases) {
        // The label -99 marks the case without a stored value, because it is none of the values
        // stored.
        SCOPED_TRACE(c.stored.value_or(-99));
        TempDir dir;
        // The store closes at the end of this block, before the rig opens the same file.
        if (c.stored) {
            eng::SettingsStore store(dir.File("settings.db"));
            store.SetInt("LocomotionSelection", *c.stored, eng::SettingsStore::Durability::Flush);
        }
        PlayerRig rig(FromSettings(dir.File("settings.db")));
        rig.Step();
        ExpectSelected(rig, c.expected);
    }
}

TEST(LocomotionManager, ASwitchIsOnDiskAtOnceAndSurvivesARestart) {
    TempDir dir;
    const std::string file = dir.File("settings.db");
    {
        PlayerRig rig(FromSettings(file));
        // Bound to the press of the A button, which the right controller's PrimaryButton drives
        // below.
        rig.manager->locomotionToggleInput = {ControllerBinding::AButtonDown};
        rig.Step();
        ExpectSelected(rig, LocomotionType::Teleport);
        rig.right->SetFeature(eng::XRFeature::PrimaryButton, true);
        rig.Step();
        ExpectSelected(rig, LocomotionType::SmoothLocomotion);
        rig.Step(3);  // held: the edge switched once
        ExpectSelected(rig, LocomotionType::SmoothLocomotion);
        // Another reader sees it while the application still runs (it may be killed any moment).
        eng::SettingsStore reader(file);
        // The first rig is still alive here, so the value cannot come from a save at shutdown. The
        // fallback of -1 would reveal a missing key.
        EXPECT_EQ(reader.GetInt("LocomotionSelection", -1), 1);
    }
    // The first rig is gone by now, so the file alone can carry the choice over.
    PlayerRig restarted(FromSettings(file));
    restarted.Step();
    ExpectSelected(restarted, LocomotionType::SmoothLocomotion);
}

TEST(LocomotionManager, WithoutLoadingFromSettingsTheDefaultRulesAndSwitchesAreNotSaved) {
    TempDir dir;
    PlayerRigOptions options;
    // The rig gets a settings file even so, which makes the missing key at the end mean that
    // nothing was saved, not that there was nowhere to save it.
    options.settingsFile = dir.File("settings.db");
    options.locomotion = LocomotionType::SmoothLocomotion;
    PlayerRig rig(options);
    rig.manager->locomotionToggleInput = {ControllerBinding::AButtonDown};
    rig.Step();
    ExpectSelected(rig, LocomotionType::SmoothLocomotion);
    rig.right->SetFeature(eng::XRFeature::PrimaryButton, true);
    rig.Step();
    ExpectSelected(rig, LocomotionType::Teleport);
    EXPECT_FALSE(rig.settings->HasKey("LocomotionSelection"));
}

TEST(LocomotionManager, TheLeftStickClickSwitchesOnOculusDevicesOnly) {
    struct Case {
        const char* runtime;
        const char* manufacturer;
        bool switches;
    };
    // Runtime and manufacturer change together, so a failure does not tell which of them decided.
    const Case cases[] = {{"Oculus", "Oculus", true}, {"SteamVR", "HTC", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.manufacturer);
        PlayerRigOptions options;
        options.locomotion = LocomotionType::Teleport;
        PlayerRig rig(options);
        rig.xr->SetRuntimeName(c.runtime);
        // The rig's own headset is disconnected so that the one added next is the headset in use.
        rig.hmd->Disconnect();
        eng::SimulatedDevice& headset = rig.xr->AddHeadset(std::string(c.manufacturer) + " headset", c.manufacturer);
        headset.SetFeature(eng::XRFeature::UserPresence, false);
        headset.Connect();
        rig.Step(2);
        // No toggle input is assigned in this test, so a switch can come only from the stick click
        // itself.
        rig.left->SetFeature(eng::XRFeature::Primary2DAxisClick, true);
        rig.Step();
        ExpectSelected(rig, c.switches ? LocomotionType::SmoothLocomotion : LocomotionType::Teleport);
    }
}

TEST(OrvoPlayerController, ToggleLocomotionTypeSwitchesBetweenTheTwo) {
    PlayerRigOptions options;
    options.locomotion = LocomotionType::None;
    PlayerRig rig(options);
    rig.Step();
    EXPECT_EQ(rig.player->SelectedLocomotion(), LocomotionType::None);
    EXPECT_FALSE(rig.smooth->GetEnabled());
    // From None the toggle goes to smooth locomotion; the second call shows that smooth goes on to
    // teleporting.
    rig.player->ToggleLocomotionType();
    EXPECT_EQ(rig.player->SelectedLocomotion(), LocomotionType::SmoothLocomotion);
    rig.player->ToggleLocomotionType();
    EXPECT_EQ(rig.player->SelectedLocomotion(), LocomotionType::Teleport);
    EXPECT_FALSE(rig.smooth->GetEnabled());
}
