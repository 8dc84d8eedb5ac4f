#pragma once
// An application's action: what it reads (or drives) by name, for the top-level user paths it was
// made with.

#include <openxr/openxr.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace xrsim {

struct SimAction {
    SimAction(std::uint64_t handle, std::uint64_t set, std::string name, std::string localizedName, XrActionType type,
              std::vector<XrPath> subactions)
        : Handle(handle), Set(set), Name(std::move(name)), LocalizedName(std::move(localizedName)), Type(type),
          Subactions(std::move(subactions)) {}

    // Whether the action may be read for `path`: any path it was made with, or none for all of them.
    bool Allows(XrPath path) const {
        return path == XR_NULL_PATH || std::find(Subactions.begin(), Subactions.end(), path) != Subactions.end();
    }

    const std::uint64_t Handle;
    const std::uint64_t Set;
    const std::string Name;
    const std::string LocalizedName;
    const XrActionType Type;
    const std::vector<XrPath> Subactions;
};

// A suggested binding: the action read from one input (or driving one output) of a profile.
struct SimBinding {
    std::shared_ptr<const SimAction> Action;
    XrPath Profile = XR_NULL_PATH;
    std::string Path;  // "/user/hand/right/input/trigger/value"
};

} // namespace xrsim
