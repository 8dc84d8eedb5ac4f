#pragma once
// The OpenXR actions the backend creates: one per controller feature, each on both hands (subaction
// paths /user/hand/left and /user/hand/right), plus the grip pose that places the hand anchors and
// the vibration output.

#include "platform/xr/XRFeature.h"

#include <openxr/openxr.h>

#include <optional>
#include <span>
#include <string_view>

namespace eng {

struct OpenXRActionInfo {
    std::string_view Name;           // action name: lower case letters, digits, '-', '_' and '.'
    std::string_view LocalizedName;  // shown by the runtime's binding tools
    XrActionType Type;
    std::optional<XRFeature> Feature;  // the feature it feeds; none for the pose and the vibration
};

inline constexpr std::string_view OpenXRActionSetName = "vantrel_input";
inline constexpr std::string_view OpenXRGripPoseAction = "grip_pose";
inline constexpr std::string_view OpenXRHapticAction = "haptic";
inline constexpr std::string_view OpenXRLeftHandPath = "/user/hand/left";
inline constexpr std::string_view OpenXRRightHandPath = "/user/hand/right";

// The feature actions, one per controller feature that is a button, trigger, touch sensor or axis.
std::span<const OpenXRActionInfo> OpenXRFeatureActions();
// The action of that name among the feature actions, the grip pose and the vibration output.
const OpenXRActionInfo* FindOpenXRAction(std::string_view name);
// Whether text is a well-formed action or action-set name.
bool IsOpenXRActionName(std::string_view text);

} // namespace eng
