// The parts of the OpenXR backend that run without a runtime: the action and binding tables, the
// session-state mapping, the tracking-origin spaces, and creation failing cleanly when there is no
// runtime.

#include "platform/xr/openxr/OpenXRActions.h"
#include "platform/xr/openxr/OpenXRBackend.h"
#include "platform/xr/openxr/OpenXRInputSubsystem.h"
#include "platform/xr/openxr/OpenXRProfiles.h"
#include "platform/xr/openxr/OpenXRSessionStateMapping.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

using namespace eng;

namespace {

// The components each profile defines per hand (OpenXR 1.0, "Interaction Profile Paths").
const std::map<std::string, std::map<std::string, std::set<std::string>>> ProfileComponents = {
    {"/interaction_profiles/oculus/touch_controller",
     {{"left",
       {"input/x/click", "input/x/touch", "input/y/click", "input/y/touch", "input/menu/click",
        "input/squeeze/value", "input/trigger/value", "input/trigger/touch", "input/thumbstick",
        "input/thumbstick/x", "input/thumbstick/y", "input/thumbstick/click", "input/thumbstick/touch",
        "input/thumbrest/touch", "input/grip/pose", "input/aim/pose", "output/haptic"}},
      {"right",
       {"input/a/click", "input/a/touch", "input/b/click", "input/b/touch", "input/system/click",
        "input/squeeze/value", "input/trigger/value", "input/trigger/touch", "input/thumbstick",
        "input/thumbstick/x", "input/thumbstick/y", "input/thumbstick/click", "input/thumbstick/touch",
        "input/thumbrest/touch", "input/grip/pose", "input/aim/pose", "output/haptic"}}}},
    {"/interaction_profiles/valve/index_controller",
     {{"both",
       {"input/system/click", "input/system/touch", "input/a/click", "input/a/touch", "input/b/click",
        "input/b/touch", "input/squeeze/value", "input/squeeze/force", "input/trigger/click",
        "input/trigger/value", "input/trigger/touch", "input/thumbstick", "input/thumbstick/x",
        "input/thumbstick/y", "input/thumbstick/click", "input/thumbstick/touch", "input/trackpad",
        "input/trackpad/x", "input/trackpad/y", "input/trackpad/force", "input/trackpad/touch",
        "input/grip/pose", "input/aim/pose", "output/haptic"}}}},
    {"/interaction_profiles/htc/vive_controller",
     {{"both",
       {"input/system/click", "input/squeeze/click", "input/menu/click", "input/trigger/click",
        "input/trigger/value", "input/trackpad", "input/trackpad/x", "input/trackpad/y", "input/trackpad/click",
        "input/trackpad/touch", "input/grip/pose", "input/aim/pose", "output/haptic"}}}},
};

// A profile with the same layout on both hands has a single "both" entry, which is used whichever
// hand is asked for; otherwise the hand picks the entry. For the Touch controller "input/x/click"
// is thus found for "left" but not for "right". The profile must be a key of the table, since `at`
// throws for an unknown one.
bool IsComponentOf(const std::string& profile, const std::string& hand, const std::string& component) {
    const auto& hands = ProfileComponents.at(profile);
    const auto it = hands.find(hands.count("both") ? "both" : hand);
    return it != hands.end() && it->second.count(component) != 0;
}

} // namespace

TEST(OpenXRActions, OneWellFormedActionPerControllerFeature) {
    const std::map<XRFeature, XrActionType> expected = {
        {XRFeature::Trigger, XR_ACTION_TYPE_FLOAT_INPUT},
        {XRFeature::Grip, XR_ACTION_TYPE_FLOAT_INPUT},
        {XRFeature::IndexTouch, XR_ACTION_TYPE_FLOAT_INPUT},
        {XRFeature::ThumbTouch, XR_ACTION_TYPE_FLOAT_INPUT},
        {XRFeature::Primary2DAxis, XR_ACTION_TYPE_VECTOR2F_INPUT},
        {XRFeature::Secondary2DAxis, XR_ACTION_TYPE_VECTOR2F_INPUT},
        {XRFeature::Primary2DAxisClick, XR_ACTION_TYPE_BOOLEAN_INPUT},
        {XRFeature::Secondary2DAxisClick, XR_ACTION_TYPE_BOOLEAN_INPUT},
        {XRFeature::PrimaryButton, XR_ACTION_TYPE_BOOLEAN_INPUT},
        {XRFeature::SecondaryButton, XR_ACTION_TYPE_BOOLEAN_INPUT},
        {XRFeature::MenuButton, XR_ACTION_TYPE_BOOLEAN_INPUT},
    };
    // Collected from the action table and compared whole at the end, so a missing feature, an
    // extra one or a wrong type each fail the test.
    std::map<XRFeature, XrActionType> actual;
    std::set<std::string_view> names;
    for (const OpenXRActionInfo& action : OpenXRFeatureActions()) {
        SCOPED_TRACE(std::string(action.Name));
        EXPECT_TRUE(IsOpenXRActionName(action.Name));
        EXPECT_TRUE(names.insert(action.Name).second) << "duplicate name";
        EXPECT_FALSE(action.LocalizedName.empty());
        // The OpenXR limit counts the terminating null, so the text itself must be strictly
        // shorter.
        EXPECT_LT(action.LocalizedName.size(), std::size_t{XR_MAX_LOCALIZED_ACTION_NAME_SIZE});
        // Stops the test before the optional is dereferenced below.
        ASSERT_TRUE(action.Feature.has_value());
        // Compares addresses: the lookup must return this very entry. Two entries with one name
        // could not both pass.
        EXPECT_EQ(FindOpenXRAction(action.Name), &action);
        actual[*action.Feature] = action.Type;
    }
    EXPECT_EQ(actual, expected);
    // The pose and haptic actions belong to no feature and are not in the list walked above, yet
    // the lookup by name has to find them as well.
    EXPECT_EQ(FindOpenXRAction(OpenXRGripPoseAction)->Type, XR_ACTION_TYPE_POSE_INPUT);
    EXPECT_EQ(FindOpenXRAction(OpenXRHapticAction)->Type, XR_ACTION_TYPE_VIBRATION_OUTPUT);
    EXPECT_EQ(FindOpenXRAction("no_such_action"), nullptr);
    // The action set's name is held to the same rules as the names of the actions.
    EXPECT_TRUE(IsOpenXRActionName(OpenXRActionSetName));
}

// Covers the characters OpenXR allows in a name, which are lower-case letters, digits, dash,
// underscore and dot, and the length. The last name has exactly `XR_MAX_ACTION_NAME_SIZE`
// characters and is refused because that size includes the terminating null.
TEST(OpenXRActions, NameRules) {
    const std::pair<std::string, bool> cases[] = {
        {"trigger", true}, {"primary_2d_axis", true}, {"a-b.c", true}, {"", false}, {"Trigger", false},
        {"two words", false}, {"x/y", false}, {std::string(XR_MAX_ACTION_NAME_SIZE, 'a'), false},
    };
    for (const auto& [name, valid] : cases) EXPECT_EQ(IsOpenXRActionName(name), valid) << name;
}

TEST(OpenXRProfiles, EveryBindingIsAValidPathOfItsProfileForAKnownAction) {
    // Equal counts, together with the per-profile checks in the loop, mean that both tables hold
    // the same profiles. A profile added to the code therefore needs its components listed in
    // `ProfileComponents` too.
    ASSERT_EQ(OpenXRProfiles().size(), ProfileComponents.size());
    for (const OpenXRProfile& profile : OpenXRProfiles()) {
        SCOPED_TRACE(std::string(profile.Path));
        // Has to stop the test, because `IsComponentOf` throws for a profile that is not in the
        // table.
        ASSERT_TRUE(ProfileComponents.count(std::string(profile.Path)));
        EXPECT_EQ(FindOpenXRProfile(profile.Path), &profile);
        // Keyed by action and path together: an action may have several paths and a path may serve
        // several actions, but the same pair may appear only once.
        std::set<std::pair<std::string_view, std::string_view>> seen;
        std::map<std::string, std::set<std::string_view>> actionsPerHand;
        for (const OpenXRBinding& b : profile.Bindings) {
            SCOPED_TRACE(std::string(b.Path));
            EXPECT_NE(FindOpenXRAction(b.Action), nullptr) << b.Action;
            EXPECT_TRUE(seen.insert({b.Action, b.Path}).second) << "duplicate binding";
            const std::string path(b.Path);
            // The slash belongs to the prefix, so what is left after cutting it off has the form
            // the table uses, for example "input/trigger/value".
            const std::string left = std::string(OpenXRLeftHandPath) + "/";
            const std::string right = std::string(OpenXRRightHandPath) + "/";
            std::string hand;
            std::string component;
            if (path.starts_with(left)) {
                hand = "left";
                component = path.substr(left.size());
            } else if (path.starts_with(right)) {
                hand = "right";
                component = path.substr(right.size());
            }
            // Still empty when neither prefix matched, in which case there is no component to look
            // up.
            ASSERT_FALSE(hand.empty()) << "not a hand path";
            EXPECT_TRUE(IsComponentOf(std::string(profile.Path), hand, component));
            actionsPerHand[hand].insert(b.Action);
        }
        // Both hands can be placed, pulled and felt on every profile.
        for (const char* hand : {"left", "right"}) {
            for (std::string_view action : {std::string_view("trigger"), std::string_view("grip"),
                                            OpenXRGripPoseAction, OpenXRHapticAction}) {
                // Indexing creates an empty set for a hand without bindings, so such a hand fails
                // the check for each action instead of throwing.
                EXPECT_TRUE(actionsPerHand[hand].count(action)) << hand << " " << action;
            }
        }
    }
    // A profile that exists in OpenXR but has no entry here gives null, not some fallback.
    EXPECT_EQ(FindOpenXRProfile("/interaction_profiles/khr/simple_controller"), nullptr);
}

TEST(OpenXRProfiles, ControllerNamesDriveTheBridgeRules) {
    // The Index reports "Knuckles", so the bridge reads its stick from the secondary axis, which is
    // where the Index profile binds the thumbstick.
    const OpenXRProfile* index = FindOpenXRProfile("/interaction_profiles/valve/index_controller");
    // The checks below read through the pointer, so a missing profile must end the test here.
    ASSERT_NE(index, nullptr);
    EXPECT_NE(index->ControllerName.find("Knuckles"), std::string_view::npos);
    bool stickIsSecondary = false;
    for (const OpenXRBinding& b : index->Bindings) {
        // Both conditions must hold for one and the same binding. Matching the end of the path
        // accepts either hand and leaves out parts of the stick such as "/input/thumbstick/click".
        if (b.Action == "secondary_2d_axis" && b.Path.ends_with("/input/thumbstick")) stickIsSecondary = true;
    }
    EXPECT_TRUE(stickIsSecondary);
    EXPECT_EQ(FindOpenXRProfile("/interaction_profiles/oculus/touch_controller")->ControllerName,
              "Oculus Touch Controller");
    EXPECT_EQ(FindOpenXRProfile("/interaction_profiles/htc/vive_controller")->Manufacturer, "HTC");

    // The last id stands for a vendor the code does not know, which must give an empty name.
    const std::pair<std::uint32_t, std::string_view> vendors[] = {
        {0x2833, "Oculus"}, {0x28DE, "Valve"}, {0x0BB4, "HTC"}, {0x1234, ""}};
    for (const auto& [id, maker] : vendors) EXPECT_EQ(HeadsetManufacturerForVendor(id), maker) << id;
}

TEST(OpenXRSessionState, Mapping) {
    using A = OpenXRSessionAction;
    // Begin and End each belong to one state, as OpenXR allows a session to begin only when READY
    // and to end only when STOPPING; the two final states both ask for Release. The first flag
    // holds from READY through FOCUSED, the other two only for VISIBLE and FOCUSED, so
    // SYNCHRONIZED is the state that tells them apart.
    const std::pair<XrSessionState, OpenXRSessionFacts> cases[] = {
        {XR_SESSION_STATE_UNKNOWN, {false, false, false, A::None}},
        {XR_SESSION_STATE_IDLE, {false, false, false, A::None}},
        {XR_SESSION_STATE_READY, {true, false, false, A::Begin}},
        {XR_SESSION_STATE_SYNCHRONIZED, {true, false, false, A::None}},
        {XR_SESSION_STATE_VISIBLE, {true, true, true, A::None}},
        {XR_SESSION_STATE_FOCUSED, {true, true, true, A::None}},
        {XR_SESSION_STATE_STOPPING, {false, false, false, A::End}},
        {XR_SESSION_STATE_LOSS_PENDING, {false, false, false, A::Release}},
        {XR_SESSION_STATE_EXITING, {false, false, false, A::Release}},
    };
    for (const auto& [state, facts] : cases) EXPECT_EQ(MapSessionState(state), facts) << state;
}

TEST(OpenXRTrackingOrigin, ReferenceSpaces) {
    using M = TrackingOriginMode;
    EXPECT_EQ(ReferenceSpaceFor(M::Device), XR_REFERENCE_SPACE_TYPE_LOCAL);
    EXPECT_EQ(ReferenceSpaceFor(M::Floor), XR_REFERENCE_SPACE_TYPE_STAGE);
    EXPECT_EQ(ReferenceSpaceFor(M::TrackingReference), std::nullopt);
    EXPECT_EQ(ReferenceSpaceFor(M::Unknown), std::nullopt);
    // The modes combine as flags, but a reference space stands for a single origin, so a
    // combination gives no space even though each of its parts has one.
    EXPECT_EQ(ReferenceSpaceFor(M::Device | M::Floor), std::nullopt);
}

TEST(OpenXRBackend, WithoutARuntimeCreationFailsWithOneReason) {
    // Point the loader at a runtime manifest that does not exist, whatever this machine has installed.
    testing_support::TempDir dir;
    const std::string missing = dir.File("no_runtime.json");
    // The last argument makes `setenv` replace a value that is already set; without it an
    // installed runtime named there would still be used.
    ASSERT_EQ(setenv("XR_RUNTIME_JSON", missing.c_str(), 1), 0);
    std::string error;
    // Failure shows in two ways that must agree: a null backend and a reason written to `error`.
    std::unique_ptr<XRBackend> backend = CreateOpenXRBackend(error);
    unsetenv("XR_RUNTIME_JSON");
    EXPECT_EQ(backend, nullptr);
    EXPECT_NE(error.find("no OpenXR runtime is available"), std::string::npos) << error;
    // The reason has to fit on one line, so that it can be reported as a single message.
    EXPECT_EQ(error.find('\n'), std::string::npos);
}
