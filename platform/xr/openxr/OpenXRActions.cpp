/*
 * Holds the fixed table of input actions and looks actions up by name. The backend creates one
 * runtime action per table row and later resolves the controller profiles' bindings through the
 * same names, so names must be unique.
 */
#include "platform/xr/openxr/OpenXRActions.h"

#include <algorithm>
#include <array>

namespace eng {
namespace {

// Row order matters: the backend keeps its action handles in a parallel list and pairs row i with
// handle i.
constexpr std::array<OpenXRActionInfo, 11> FeatureActions{{
    {"trigger", "Trigger", XR_ACTION_TYPE_FLOAT_INPUT, XRFeature::Trigger},
    {"grip", "Grip", XR_ACTION_TYPE_FLOAT_INPUT, XRFeature::Grip},
    {"index_touch", "Index touch", XR_ACTION_TYPE_FLOAT_INPUT, XRFeature::IndexTouch},
    {"thumb_touch", "Thumb touch", XR_ACTION_TYPE_FLOAT_INPUT, XRFeature::ThumbTouch},
    {"primary_2d_axis", "Primary 2D axis", XR_ACTION_TYPE_VECTOR2F_INPUT, XRFeature::Primary2DAxis},
    {"secondary_2d_axis", "Secondary 2D axis", XR_ACTION_TYPE_VECTOR2F_INPUT, XRFeature::Secondary2DAxis},
    {"primary_2d_axis_click", "Primary 2D axis click", XR_ACTION_TYPE_BOOLEAN_INPUT, XRFeature::Primary2DAxisClick},
    {"secondary_2d_axis_click", "Secondary 2D axis click", XR_ACTION_TYPE_BOOLEAN_INPUT,
     XRFeature::Secondary2DAxisClick},
    {"primary_button", "Primary button", XR_ACTION_TYPE_BOOLEAN_INPUT, XRFeature::PrimaryButton},
    {"secondary_button", "Secondary button", XR_ACTION_TYPE_BOOLEAN_INPUT, XRFeature::SecondaryButton},
    {"menu_button", "Menu button", XR_ACTION_TYPE_BOOLEAN_INPUT, XRFeature::MenuButton},
}};

constexpr OpenXRActionInfo GripPose{OpenXRGripPoseAction, "Grip pose", XR_ACTION_TYPE_POSE_INPUT, std::nullopt};
constexpr OpenXRActionInfo Haptic{OpenXRHapticAction, "Vibration", XR_ACTION_TYPE_VIBRATION_OUTPUT, std::nullopt};

} // namespace

std::span<const OpenXRActionInfo> OpenXRFeatureActions() { return FeatureActions; }

// Returns a pointer into static storage, valid for the whole run, or null for an unknown name.
const OpenXRActionInfo* FindOpenXRAction(std::string_view name) {
    if (name == GripPose.Name) return &GripPose;
    if (name == Haptic.Name) return &Haptic;
    auto it = std::find_if(FeatureActions.begin(), FeatureActions.end(),
                           [&](const OpenXRActionInfo& a) { return a.Name == name; });
    return it == FeatureActions.end() ? nullptr : &*it;
}

bool IsOpenXRActionName(std::string_view text) {
    // The limit counts the terminating zero, hence >=: with a size of 64, the longest accepted
    // name has 63 characters.
    if (text.empty() || text.size() >= XR_MAX_ACTION_NAME_SIZE) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    });
}

} // namespace eng
