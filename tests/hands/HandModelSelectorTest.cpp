// Hand model sets on a grab scene with a real settings file: the stored choice at start (and the
// fallback for a choice that names no set), the thumbstick toggle kept across a restart, the
// animators handed to the hand controllers, the IK body, the pointer fit, and the hiding helper.

#include "hands/CharacterIK.h"
#include "hands/HandController.h"
#include "hands/HandModelSelector.h"
#include "hands/HandRepresentationHelper.h"
#include "platform/anim/AnimModelFile.h"
#include "platform/anim/Animator.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/scene/Transform.h"
#include "platform/settings/SettingsStore.h"
#include "tests/grab/GrabRig.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "ui/UIPointer.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using Orvo::HandModelSelector;
using testing_support::GrabRig;
using testing_support::TempDir;

namespace {

// Keeps one of several model sets shown on both hands and checks all that follows from the choice.
// SelectorRig puts the sets below each hand in this order, so the number a test uses is the index
// here, and 1 goes with the IK body. The number comes from the settings file or the default at the
// first step, and later from ChangeHandsModel or the thumbstick. ExpectSelected then compares the
// holders, the hand controllers and the body with it. The last test stands apart and needs only a
// bare scene.
const char* const kSets[] = {"Hands", "HandsIK", "OculusTouchForQuestAndRiftHands"};

// Filled by position, so the order of the fields matters: {file, 0} changes only the default set,
// and what is left out keeps the value given here. `sets` may be at most 3, the length of kSets.
struct SelectorOptions {
    std::string settingsFile;
    int defaultSet = 1;
    bool loadFromSettings = true;
    int sets = 3;
};

// Both hands of a grab scene with a HandController each and a holder of model sets below it (the
// first shown, as a scene authors them), an IK body, and the selector with a UI pointer below it.
// The selector starts on the first step.
struct SelectorRig {
    explicit SelectorRig(const SelectorOptions& options) {
        settings = &grab.scene->AddSystem(std::make_shared<eng::SettingsStore>(options.settingsFile));
        leftHolder = MakeHand(*grab.left.controller, "LeftHand", options.sets, leftHand);
        rightHolder = MakeHand(*grab.right.controller, "RightHand", options.sets, rightHand);
        body = &grab.scene->CreateObject("IKBody").AddComponent<Orvo::CharacterIK>();
        eng::GameObject& go = grab.scene->CreateObject("HandModels");
        // Held inactive until the holders, the body and the pointer are in place, so the selector
        // does not wake half set up.
        go.SetActive(false);
        selector = &go.AddComponent<HandModelSelector>();
        selector->DefaultHandsModel = options.defaultSet;
        selector->LoadHandSelectionFromPrefs = options.loadFromSettings;
        selector->LeftHandGFXHolder = leftHolder;
        selector->RightHandGFXHolder = rightHolder;
        selector->IKBody = body;
        pointer = &grab.scene->CreateObject("Pointer", &go.GetTransform()).GetTransform();
        pointer->GetGameObject().AddComponent<Orvo::UIPointer>();
        go.SetActive(true);
    }

    // Returns the holder and passes the controller back through `hand`. No animator is assigned to
    // the controller here; ExpectSelected later compares the one it has with the one in the chosen
    // set.
    eng::Transform* MakeHand(eng::Transform& controller, const char* model, int sets, Orvo::HandController*& hand) {
        eng::Transform& holder = grab.scene->CreateObject("Holder", &controller).GetTransform();
        for (int i = 0; i < sets; ++i) {
            eng::GameObject& set = grab.scene->CreateObject(kSets[i], &holder);
            set.SetActive(i == 0);  // as authored: the first set shown, the others hidden
            auto& animator = grab.scene->CreateObject("Model", &set.GetTransform()).AddComponent<eng::Animator>();
            animator.Model = eng::AnimModelFile::Get(store, model);
        }
        hand = &controller.GetGameObject().AddComponent<Orvo::HandController>();
        return &holder;
    }

    // Which sets each holder shows.
    std::vector<bool> Shown(const eng::Transform& holder) const {
        std::vector<bool> shown;
        for (int i = 0; i < holder.GetChildCount(); ++i) shown.push_back(holder.GetChild(i)->GetGameObject().GetActiveSelf());
        return shown;
    }
    // `index` must be below the number of sets, since it is written into the expected list; a rig
    // without sets cannot use this check.
    void ExpectSelected(int index) const {
        std::vector<bool> expected(static_cast<std::size_t>(leftHolder->GetChildCount()), false);
        expected[static_cast<std::size_t>(index)] = true;
        EXPECT_EQ(selector->GetSelectedHandGFX(), index);
        EXPECT_EQ(Shown(*leftHolder), expected);
        EXPECT_EQ(Shown(*rightHolder), expected);
        EXPECT_EQ(leftHand->HandAnimator.Get(), leftHolder->GetChild(index)->GetGameObject().GetComponentInChildren<eng::Animator>());
        EXPECT_EQ(rightHand->HandAnimator.Get(), rightHolder->GetChild(index)->GetGameObject().GetComponentInChildren<eng::Animator>());
        EXPECT_EQ(body->GetGameObject().GetActiveSelf(), index == 1) << "the body shows with the set named with IK";
    }
    void PressRightThumbstick() {
        // Down for one frame and up for the next, so that a second call is a new press and not the
        // same one held.
        grab.right.device->SetFeature(eng::XRFeature::Primary2DAxisClick, true);
        grab.Step();
        grab.right.device->SetFeature(eng::XRFeature::Primary2DAxisClick, false);
        grab.Step();
    }

    // Declared before `grab` and therefore destroyed after it, so the scene goes before the store
    // its animators' models came from.
    eng::ResourceStore store{eng::ResourceStore::DefaultAssetsRoot()};
    GrabRig grab;
    eng::SettingsStore* settings = nullptr;
    eng::Transform* leftHolder = nullptr;
    eng::Transform* rightHolder = nullptr;
    Orvo::HandController* leftHand = nullptr;
    Orvo::HandController* rightHand = nullptr;
    Orvo::CharacterIK* body = nullptr;
    HandModelSelector* selector = nullptr;
    eng::Transform* pointer = nullptr;
};

void Store(const std::string& file, int value) {
    // Flushed at once, so the value is on disk before a rig opens the same file with a store of
    // its own.
    eng::SettingsStore(file).SetInt(HandModelSelector::SelectionKey, value, eng::SettingsStore::Durability::Flush);
}

TEST(HandModelSelector, StartsWithTheStoredSetAndFallsBackToTheDefaultWithinTheSetsWithOneWarning) {
    struct Case {
        const char* name;
        std::optional<int> stored;
        int defaultSet;
        bool load;
        int expected;
        bool warns;
    };
    // A stored number from 0 to 2 is used as it is when loading is on; otherwise the default is,
    // brought into that range. Stored 9 with default 5 ends at 2, and stored -4 with default -2 at
    // 0. The warning comes when the number looked at first names no set, even if the default then
    // does, as with 7 and 1.
    const Case cases[] = {
        {"nothing stored: the default", std::nullopt, 1, true, 1, false},
        {"a stored set", 2, 1, true, 2, false},
        {"the first set stored", 0, 1, true, 0, false},
        {"stored past the last set", 7, 1, true, 1, true},
        {"stored negative", -1, 1, true, 1, true},
        {"stored past the end and a default past the end too", 9, 5, true, 2, true},
        {"stored negative and a negative default", -4, -2, true, 0, true},
        {"not loading: the default whatever is stored", 2, 0, false, 0, false},
        {"nothing stored and a default past the end", std::nullopt, 5, true, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string file = dir.File("settings.db");
        if (c.stored) Store(file, *c.stored);
        // Started before the rig, so a warning given during its setup or first step is caught.
        testing_support::LogCapture log;
        SelectorRig rig({file, c.defaultSet, c.load});
        rig.grab.Step();
        rig.ExpectSelected(c.expected);
        EXPECT_EQ(log.AnyContains("\"HandSelection\""), c.warns);
        if (c.warns) {
            // What names no set: the stored value, or the default when nothing is stored.
            const std::string what = c.stored ? "the stored \"HandSelection\" " + std::to_string(*c.stored)
                                              : "nothing is stored under \"HandSelection\" and the default set " +
                                                    std::to_string(c.defaultSet);
            EXPECT_EQ(log.Count("HandModelSelector on HandModels: " + what + " names none of the 3 hand model sets; showing set " +
                                std::to_string(c.expected)),
                      1);
        }
        // Read through a new store, with -99 standing for an absent key, as no case stores that
        // number. A start that saved its fallback would show here as 1 in place of 7.
        EXPECT_EQ(eng::SettingsStore(file).GetInt(HandModelSelector::SelectionKey, -99), c.stored.value_or(-99)) << "start stores nothing";
    }
}

TEST(HandModelSelector, HoldersWithoutModelSetsShowNothingAndNeverReachPastTheirChildren) {
    TempDir dir;
    Store(dir.File("settings.db"), 3);
    testing_support::LogCapture log;
    SelectorRig rig({dir.File("settings.db"), 1, true, 0});
    rig.grab.Step();
    // With no sets no index can be valid, so the request for 2 ends at 0, with no animator and no
    // body. The warning about the stored 3 must still have come just once after this call.
    rig.selector->ChangeHandsModel(2, true);
    rig.grab.Step();
    EXPECT_EQ(rig.selector->GetSelectedHandGFX(), 0);
    EXPECT_FALSE(rig.leftHand->HandAnimator);
    EXPECT_FALSE(rig.body->GetGameObject().GetActiveSelf());
    EXPECT_EQ(log.Count("HandModelSelector on HandModels: the stored \"HandSelection\" 3 names none of the 0 hand model sets; showing set 0"), 1);
}

TEST(HandModelSelector, TheThumbstickCyclesTheSetsAndTheChoiceIsOnDiskAndSurvivesARestart) {
    TempDir dir;
    const std::string file = dir.File("settings.db");
    Store(file, 2);
    {
        SelectorRig rig({file});
        rig.selector->RightThumbstickToggleHands = true;
        rig.grab.Step();
        rig.ExpectSelected(2);
        // The next set after the last is the first: this press goes from 2 to 0, and the second
        // one from 0 to 1.
        rig.PressRightThumbstick();
        rig.ExpectSelected(0);
        // Another reader sees it while the application still runs.
        EXPECT_EQ(eng::SettingsStore(file).GetInt(HandModelSelector::SelectionKey, -1), 0);
        rig.PressRightThumbstick();
        rig.ExpectSelected(1);
    }
    // The block above has ended the first rig with its scene, so this one reads the choice from
    // the file as a new run would.
    SelectorRig restarted({file});
    restarted.grab.Step();
    restarted.ExpectSelected(1);
}

TEST(HandModelSelector, WithoutTheToggleSettingTheThumbstickChangesNothing) {
    TempDir dir;
    SelectorRig rig({dir.File("settings.db")});
    rig.grab.Step();
    rig.PressRightThumbstick();
    rig.ExpectSelected(1);
}

TEST(HandModelSelector, ASwappedModelContinuesFromTheHandsSmoothedValues) {
    TempDir dir;
    SelectorRig rig({dir.File("settings.db"), 0});
    // Each frame closes 20 × 0.02 = 0.4 of what is left. The first gives 0.4 and the second 0.4 +
    // 0.4 × 0.6 = 0.64; a new model that began again from an open hand would be at 0.4.
    rig.rightHand->HandAnimationSpeed = 20.0f;
    rig.grab.Step();
    rig.grab.SetGrip(rig.grab.right, 1.0f);
    rig.grab.Step();  // 40 % closed
    rig.selector->ChangeHandsModel(2, false);
    rig.grab.Step();
    EXPECT_NEAR(rig.rightHand->HandAnimator->GetFloat("Flex"), 0.64f, 1e-5f);
}

TEST(HandModelSelector, FitsTheUIPointerToTheControllerModelOrTheHandsAndLeavesItForTheFirstSet) {
    TempDir dir;
    SelectorRig rig({dir.File("settings.db"), 0});
    rig.grab.Step();
    // A position that neither fit below uses, so an unwanted fit would show.
    rig.pointer->SetLocalPosition({1, 2, 3});
    rig.selector->ChangeHandsModel(0, false);
    EXPECT_EQ(rig.pointer->GetLocalPosition(), eng::Vec3(1, 2, 3)) << "set 0 leaves the pointer where it is";
    // No frame is stepped between these calls, so the pointer must be fitted by the time
    // ChangeHandsModel returns.
    rig.selector->ChangeHandsModel(2, false);
    EXPECT_EQ(rig.pointer->GetLocalPosition(), eng::Vec3(0, 0, 0.0462f));
    EXPECT_LT(eng::Quat::Angle(rig.pointer->GetLocalRotation(), eng::Quat::Euler({0, -4.5f, 0})), 0.01f);
    rig.selector->ChangeHandsModel(1, false);
    EXPECT_EQ(rig.pointer->GetLocalPosition(), eng::Vec3(0.045f, 0.07f, 0.12f));
    EXPECT_LT(eng::Quat::Angle(rig.pointer->GetLocalRotation(), eng::Quat::Euler({-9.125f, 4.65f, 0})), 0.01f);
    rig.selector->ChangeHandsModel(0, false);
    EXPECT_EQ(rig.pointer->GetLocalPosition(), eng::Vec3(0.045f, 0.07f, 0.12f)) << "back to set 0: the last set's fit stays";
}

TEST(HandRepresentationHelper, HidesTheHandWhileItIsCloserThanTheDistanceToShow) {
    struct Case {
        float distance;
        bool shown;
    };
    // The limit itself counts as far enough: 0.099 hides the hand and 0.1 shows it. The test
    // leaves the helper's distance at its own default.
    const Case cases[] = {{0.05f, false}, {0.099f, false}, {0.1f, true}, {0.3f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        eng::Scene scene("hiding");
        eng::Transform& hand = scene.CreateObject("Hand").GetTransform();
        eng::Transform& other = scene.CreateObject("OtherHand").GetTransform();
        // On an object of its own, so hiding the hand does not stop the helper from running and it
        // can show the hand again.
        auto& helper = scene.CreateObject("Helper").AddComponent<Orvo::HandRepresentationHelper>();
        helper.HandToToggle = &hand;
        helper.OtherHandTransform = &other;
        other.SetPosition({c.distance, 0, 0});
        scene.Step(0.02f);
        EXPECT_EQ(hand.GetGameObject().GetActiveSelf(), c.shown);
        other.SetPosition({1, 0, 0});
        scene.Step(0.02f);
        EXPECT_TRUE(hand.GetGameObject().GetActiveSelf()) << "shown again once far enough";
    }
}

} // namespace
