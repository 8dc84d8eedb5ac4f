#pragma once
// The interaction profiles of OpenXR 1.0: the kinds of controller an application may suggest
// bindings for, each with its name for people and the input and output paths it has.

#include <string>
#include <string_view>
#include <vector>

namespace xrsim {

class SimInteractionProfile {
public:
    // The profile at `path` ("/interaction_profiles/oculus/touch_controller"), or null.
    static const SimInteractionProfile* Find(std::string_view path);

    const std::string& GetPath() const { return path_; }
    const std::string& GetLocalizedName() const { return localizedName_; }
    // Whether `binding` is one of the profile's paths ("/user/hand/left/input/trigger/value"), or the
    // identifier of one without its component ("/user/hand/left/input/trigger",
    // "/user/hand/left/input/thumbstick"), which the runtime then reads as suits the action.
    bool Offers(std::string_view binding) const;

    // The paths under one or more top-level user paths.
    struct Group {
        std::vector<std::string_view> Users;       // "/user/hand/left"
        std::vector<std::string_view> Components;  // "input/trigger/value"
    };
    SimInteractionProfile(std::string path, std::string localizedName, const std::vector<Group>& groups);

private:
    std::string path_;
    std::string localizedName_;
    std::vector<std::string> bindings_;  // the full paths and their identifiers
};

} // namespace xrsim
