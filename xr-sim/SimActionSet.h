#pragma once
// A named group of actions that a session attaches and syncs together. Its action list and attached
// flag are the instance's to guard.

#include "xr-sim/SimAction.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace xrsim {

struct SimActionSet {
    SimActionSet(std::uint64_t handle, std::uint64_t instance, std::string name, std::string localizedName)
        : Handle(handle), Instance(instance), Name(std::move(name)), LocalizedName(std::move(localizedName)) {}

    const std::uint64_t Handle;
    const std::uint64_t Instance;
    const std::string Name;
    const std::string LocalizedName;
    std::vector<std::shared_ptr<SimAction>> Actions;
    bool Attached = false;  // to a session: no more actions may join it
};

} // namespace xrsim
