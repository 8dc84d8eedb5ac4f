/*
 * Holds a fixed table that ties the engine's action names to controller input and output paths,
 * with one entry per supported controller type. Each builder function fills a binding list, mostly
 * through a helper that adds a left and a right path together, and the table is assembled from
 * those lists on first use. Lookup by profile path returns a pointer into that table, so callers
 * share one set of data. A separate lookup turns a vendor id into a headset maker, spelled as in
 * the table's manufacturer column.
 */
#include "platform/xr/openxr/OpenXRProfiles.h"

#include <algorithm>

namespace eng {
namespace {

// Both hands' paths for a component the two controllers share.
void Both(std::vector<OpenXRBinding>& out, std::string_view action, std::string_view leftPath,
          std::string_view rightPath) {
    // Left goes in before right. A binding holds string_views and copies no text, so the strings
    // passed in must outlive the table; string literals do.
    out.push_back({action, leftPath});
    out.push_back({action, rightPath});
}

std::vector<OpenXRBinding> OculusTouchBindings() {
    std::vector<OpenXRBinding> b;
    Both(b, "trigger", "/user/hand/left/input/trigger/value", "/user/hand/right/input/trigger/value");
    Both(b, "grip", "/user/hand/left/input/squeeze/value", "/user/hand/right/input/squeeze/value");
    Both(b, "index_touch", "/user/hand/left/input/trigger/touch", "/user/hand/right/input/trigger/touch");
    // The thumb area is the stick, the thumb rest and the face buttons; any of them counts.
    Both(b, "thumb_touch", "/user/hand/left/input/thumbstick/touch", "/user/hand/right/input/thumbstick/touch");
    // Repeating an action adds another source and does not replace the earlier one. The four calls
    // give thumb_touch four paths per hand.
    Both(b, "thumb_touch", "/user/hand/left/input/thumbrest/touch", "/user/hand/right/input/thumbrest/touch");
    // The face buttons differ by hand: X and Y sit on the left controller, A and B on the right,
    // so these two paths name different components.
    Both(b, "thumb_touch", "/user/hand/left/input/x/touch", "/user/hand/right/input/a/touch");
    Both(b, "thumb_touch", "/user/hand/left/input/y/touch", "/user/hand/right/input/b/touch");
    Both(b, "primary_2d_axis", "/user/hand/left/input/thumbstick", "/user/hand/right/input/thumbstick");
    Both(b, "primary_2d_axis_click", "/user/hand/left/input/thumbstick/click",
         "/user/hand/right/input/thumbstick/click");
    Both(b, "primary_button", "/user/hand/left/input/x/click", "/user/hand/right/input/a/click");
    Both(b, "secondary_button", "/user/hand/left/input/y/click", "/user/hand/right/input/b/click");
    b.push_back({"menu_button", "/user/hand/left/input/menu/click"});  // the right one is the system's
    Both(b, "grip_pose", "/user/hand/left/input/grip/pose", "/user/hand/right/input/grip/pose");
    Both(b, "haptic", "/user/hand/left/output/haptic", "/user/hand/right/output/haptic");
    return b;
}

// Both Index controllers carry A and B, so unlike the Touch list each pair of paths differs only
// in the hand. Of the three lists this is the only one that binds secondary_2d_axis and its click.
std::vector<OpenXRBinding> ValveIndexBindings() {
    std::vector<OpenXRBinding> b;
    Both(b, "trigger", "/user/hand/left/input/trigger/value", "/user/hand/right/input/trigger/value");
    Both(b, "grip", "/user/hand/left/input/squeeze/value", "/user/hand/right/input/squeeze/value");
    Both(b, "index_touch", "/user/hand/left/input/trigger/touch", "/user/hand/right/input/trigger/touch");
    Both(b, "thumb_touch", "/user/hand/left/input/thumbstick/touch", "/user/hand/right/input/thumbstick/touch");
    Both(b, "thumb_touch", "/user/hand/left/input/trackpad/touch", "/user/hand/right/input/trackpad/touch");
    Both(b, "thumb_touch", "/user/hand/left/input/a/touch", "/user/hand/right/input/a/touch");
    Both(b, "thumb_touch", "/user/hand/left/input/b/touch", "/user/hand/right/input/b/touch");
    // The axis and its click must name the same component, here the pad. Changing one without the
    // other would pair a press with the position of a different control.
    Both(b, "primary_2d_axis", "/user/hand/left/input/trackpad", "/user/hand/right/input/trackpad");
    Both(b, "secondary_2d_axis", "/user/hand/left/input/thumbstick", "/user/hand/right/input/thumbstick");
    // The pad has no click, only force; the runtime turns a firm press into the boolean.
    Both(b, "primary_2d_axis_click", "/user/hand/left/input/trackpad/force",
         "/user/hand/right/input/trackpad/force");
    Both(b, "secondary_2d_axis_click", "/user/hand/left/input/thumbstick/click",
         "/user/hand/right/input/thumbstick/click");
    Both(b, "primary_button", "/user/hand/left/input/a/click", "/user/hand/right/input/a/click");
    Both(b, "secondary_button", "/user/hand/left/input/b/click", "/user/hand/right/input/b/click");
    Both(b, "menu_button", "/user/hand/left/input/system/click", "/user/hand/right/input/system/click");
    Both(b, "grip_pose", "/user/hand/left/input/grip/pose", "/user/hand/right/input/grip/pose");
    Both(b, "haptic", "/user/hand/left/output/haptic", "/user/hand/right/output/haptic");
    return b;
}

// The Vive controller has no index touch, second axis or face buttons, so index_touch,
// secondary_2d_axis, secondary_2d_axis_click, primary_button and secondary_button get no binding
// under this profile.
std::vector<OpenXRBinding> HtcViveBindings() {
    std::vector<OpenXRBinding> b;
    Both(b, "trigger", "/user/hand/left/input/trigger/value", "/user/hand/right/input/trigger/value");
    // The grip is a click; the runtime reads it as 0 or 1.
    Both(b, "grip", "/user/hand/left/input/squeeze/click", "/user/hand/right/input/squeeze/click");
    Both(b, "thumb_touch", "/user/hand/left/input/trackpad/touch", "/user/hand/right/input/trackpad/touch");
    Both(b, "primary_2d_axis", "/user/hand/left/input/trackpad", "/user/hand/right/input/trackpad");
    Both(b, "primary_2d_axis_click", "/user/hand/left/input/trackpad/click",
         "/user/hand/right/input/trackpad/click");
    Both(b, "menu_button", "/user/hand/left/input/menu/click", "/user/hand/right/input/menu/click");
    Both(b, "grip_pose", "/user/hand/left/input/grip/pose", "/user/hand/right/input/grip/pose");
    Both(b, "haptic", "/user/hand/left/output/haptic", "/user/hand/right/output/haptic");
    return b;
}

} // namespace

// The function-local static is built once, on the first call, and is const from then on.
// References and pointers into it therefore stay valid until the program's static objects are
// destroyed.
const std::vector<OpenXRProfile>& OpenXRProfiles() {
    static const std::vector<OpenXRProfile> profiles{
        {"/interaction_profiles/oculus/touch_controller", "Oculus Touch Controller", "Oculus", OculusTouchBindings()},
        {"/interaction_profiles/valve/index_controller", "Valve Index Controller (Knuckles)", "Valve",
         ValveIndexBindings()},
        {"/interaction_profiles/htc/vive_controller", "HTC Vive Controller", "HTC", HtcViveBindings()},
    };
    return profiles;
}

// A linear search for an exact, case-sensitive match on the whole path:
// "/interaction_profiles/htc/vive_controller" finds the third entry, while a path without the
// leading slash finds none and gives nullptr. The caller must check for that and does not own the
// result.
const OpenXRProfile* FindOpenXRProfile(std::string_view path) {
    const auto& profiles = OpenXRProfiles();
    auto it = std::find_if(profiles.begin(), profiles.end(), [&](const OpenXRProfile& p) { return p.Path == path; });
    return it == profiles.end() ? nullptr : &*it;
}

// The views returned point at string literals, so they never dangle. For example 0x28DE gives
// "Valve", and an id outside the three cases gives an empty view.
std::string_view HeadsetManufacturerForVendor(std::uint32_t vendorId) {
    switch (vendorId) {
    case 0x2833: return "Oculus";
    case 0x28DE: return "Valve";
    case 0x0BB4: return "HTC";
    default: return {};
    }
}

} // namespace eng
