#pragma once
// A space of a session: a reference space (STAGE, LOCAL, VIEW) or the space of a pose action for one
// hand, each with the offset the application gave.

#include "xr-sim/SimAction.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace xrsim {

struct SimSpace {
    SimSpace(std::uint64_t handle, std::uint64_t session, XrReferenceSpaceType reference, XrPosef offset)
        : Handle(handle), Session(session), Reference(reference), Offset(offset) {}
    SimSpace(std::uint64_t handle, std::uint64_t session, std::shared_ptr<const SimAction> action, XrPath subaction,
             XrPosef offset)
        : Handle(handle), Session(session), Action(std::move(action)), Subaction(subaction), Offset(offset) {}

    const std::uint64_t Handle;
    const std::uint64_t Session;
    const std::optional<XrReferenceSpaceType> Reference;  // or an action space:
    const std::shared_ptr<const SimAction> Action;
    const XrPath Subaction = XR_NULL_PATH;
    const XrPosef Offset;
};

} // namespace xrsim
