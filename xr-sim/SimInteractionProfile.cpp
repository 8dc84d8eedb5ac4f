/*
 * Answers which interaction profiles exist and which binding paths each one offers. The table in
 * Profiles() is built on first use; each entry's constructor multiplies its groups out into a
 * sorted list of full paths, with and without their last component. Find then gives a pointer into
 * that table, and Offers searches the sorted list. The table does not change once built, so these
 * pointers stay valid until the program shuts down.
 */
#include "xr-sim/SimInteractionProfile.h"

#include <algorithm>
#include <array>

namespace xrsim {
namespace {

using Group = SimInteractionProfile::Group;

// Profiles() reads this list on its first call, so that call has to come after this file's
// namespace-scope objects have been initialized.
const std::vector<std::string_view> Hands{"/user/hand/left", "/user/hand/right"};

// A profile may have several groups, and its paths are the union of them. The Touch controller
// needs three: the left hand alone has x, y and menu, the right hand alone has a, b and system,
// and both share the rest, so "/user/hand/left/input/a/click" is not offered. A local static is
// initialized once even when several threads arrive together.
const std::vector<SimInteractionProfile>& Profiles() {
    static const std::vector<SimInteractionProfile> profiles{
        {"/interaction_profiles/khr/simple_controller", "Khronos Simple Controller",
         {{Hands, {"input/select/click", "input/menu/click", "input/grip/pose", "input/aim/pose", "output/haptic"}}}},
        {"/interaction_profiles/google/daydream_controller", "Google Daydream Controller",
         {{Hands,
           {"input/select/click", "input/trackpad/x", "input/trackpad/y", "input/trackpad/click", "input/trackpad/touch",
            "input/grip/pose", "input/aim/pose"}}}},
        {"/interaction_profiles/htc/vive_controller", "HTC Vive Controller",
         {{Hands,
           {"input/system/click", "input/squeeze/click", "input/menu/click", "input/trigger/click",
            "input/trigger/value", "input/trackpad/x", "input/trackpad/y", "input/trackpad/click",
            "input/trackpad/touch", "input/grip/pose", "input/aim/pose", "output/haptic"}}}},
        {"/interaction_profiles/htc/vive_pro", "HTC Vive Pro",
         {{{"/user/head"},
           {"input/system/click", "input/volume_up/click", "input/volume_down/click", "input/mute_mic/click"}}}},
        {"/interaction_profiles/microsoft/motion_controller", "Microsoft Mixed Reality Motion Controller",
         {{Hands,
           {"input/menu/click", "input/squeeze/click", "input/trigger/value", "input/thumbstick/x",
            "input/thumbstick/y", "input/thumbstick/click", "input/trackpad/x", "input/trackpad/y",
            "input/trackpad/click", "input/trackpad/touch", "input/grip/pose", "input/aim/pose", "output/haptic"}}}},
        {"/interaction_profiles/microsoft/xbox_controller", "Microsoft Xbox Controller",
         {{{"/user/gamepad"},
           {"input/menu/click", "input/view/click", "input/a/click", "input/b/click", "input/x/click",
            "input/y/click", "input/dpad_down/click", "input/dpad_right/click", "input/dpad_up/click",
            "input/dpad_left/click", "input/shoulder_left/click", "input/shoulder_right/click",
            "input/thumbstick_left/click", "input/thumbstick_right/click", "input/trigger_left/value",
            "input/trigger_right/value", "input/thumbstick_left/x", "input/thumbstick_left/y",
            "input/thumbstick_right/x", "input/thumbstick_right/y", "output/haptic_left", "output/haptic_right",
            "output/haptic_left_trigger", "output/haptic_right_trigger"}}}},
        {"/interaction_profiles/oculus/go_controller", "Oculus Go Controller",
         {{Hands,
           {"input/system/click", "input/trigger/click", "input/back/click", "input/trackpad/x", "input/trackpad/y",
            "input/trackpad/click", "input/trackpad/touch", "input/grip/pose", "input/aim/pose"}}}},
        {"/interaction_profiles/oculus/touch_controller", "Oculus Touch Controller",
         {{{"/user/hand/left"},
           {"input/x/click", "input/x/touch", "input/y/click", "input/y/touch", "input/menu/click"}},
          {{"/user/hand/right"}, {"input/a/click", "input/a/touch", "input/b/click", "input/b/touch", "input/system/click"}},
          {Hands,
           {"input/squeeze/value", "input/trigger/value", "input/trigger/touch", "input/thumbstick/x",
            "input/thumbstick/y", "input/thumbstick/click", "input/thumbstick/touch", "input/thumbrest/touch",
            "input/grip/pose", "input/aim/pose", "output/haptic"}}}},
        {"/interaction_profiles/valve/index_controller", "Valve Index Controller",
         {{Hands,
           {"input/system/click", "input/system/touch", "input/a/click", "input/a/touch", "input/b/click",
            "input/b/touch", "input/squeeze/value", "input/squeeze/force", "input/trigger/click",
            "input/trigger/value", "input/trigger/touch", "input/thumbstick/x", "input/thumbstick/y",
            "input/thumbstick/click", "input/thumbstick/touch", "input/trackpad/x", "input/trackpad/y",
            "input/trackpad/force", "input/trackpad/touch", "input/grip/pose", "input/aim/pose", "output/haptic"}}}},
    };
    return profiles;
}

// The identifier of an input path without its component, or the path itself when it has none.
std::string_view WithoutComponent(std::string_view path) {
    static constexpr std::array<std::string_view, 8> components{"click", "touch", "force", "value",
                                                                "x",     "y",     "twist", "pose"};
    const std::size_t slash = path.rfind('/');
    // With no slash in the path, rfind gives npos, and npos + 1 wraps to 0, so `last` is the whole
    // path.
    const std::string_view last = path.substr(slash + 1);
    const bool input = path.find("/input/") != std::string_view::npos;
    // Outputs keep their full path: "/user/hand/left/output/haptic" comes back as it is, while
    // "/user/hand/left/input/trigger/value" loses "/value". Pass full paths only, since
    // "/user/hand/left/input/x", already an identifier, would be cut again to
    // "/user/hand/left/input".
    if (!input || std::find(components.begin(), components.end(), last) == components.end()) return path;
    return path.substr(0, slash);
}

} // namespace

// Takes each user path of a group with each of its components. The simple controller has 2 hands
// and 5 components, which makes 10 full paths and 20 entries; the haptic output is entered twice
// per hand, so 18 remain after the duplicates go.
SimInteractionProfile::SimInteractionProfile(std::string path, std::string localizedName,
                                             const std::vector<Group>& groups)
    : path_(std::move(path)), localizedName_(std::move(localizedName)) {
    for (const Group& group : groups) {
        for (std::string_view user : group.Users) {
            for (std::string_view component : group.Components) {
                const std::string binding = std::string(user) + "/" + std::string(component);
                bindings_.push_back(binding);
                // The view points into the local `binding`, and emplace_back copies it into a
                // string of its own before that goes away.
                bindings_.emplace_back(WithoutComponent(binding));
            }
        }
    }
    // std::unique drops only neighbouring duplicates, so the sort comes first. Duplicates are
    // normal: trackpad/x, trackpad/y and trackpad/click all yield the identifier trackpad.
    std::sort(bindings_.begin(), bindings_.end());
    bindings_.erase(std::unique(bindings_.begin(), bindings_.end()), bindings_.end());
}

// The whole path must match, including case; an unknown one gives null, which SuggestBindings
// turns into XR_ERROR_PATH_UNSUPPORTED.
const SimInteractionProfile* SimInteractionProfile::Find(std::string_view path) {
    const auto& profiles = Profiles();
    const auto it = std::find_if(profiles.begin(), profiles.end(), [&](const auto& p) { return p.path_ == path; });
    return it == profiles.end() ? nullptr : &*it;
}

// Relies on the order the constructor left, so entries must not be added to bindings_ without
// sorting it again.
bool SimInteractionProfile::Offers(std::string_view binding) const {
    return std::binary_search(bindings_.begin(), bindings_.end(), binding);
}

} // namespace xrsim
