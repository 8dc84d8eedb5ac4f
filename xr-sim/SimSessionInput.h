#pragma once
// The application's actions as one session sees them: the action sets attached to it with the
// bindings suggested for their actions, the interaction profile of the controllers in use, and each
// action's state per hand as of the last sync. The session's lock guards this object.

#include "xr-sim/SimAction.h"
#include "xr-sim/SimInputTimeline.h"

#include "platform/xr/XRFeatureValue.h"

#include <openxr/openxr.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace xrsim {

class SimPathStore;

class SimSessionInput {
public:
    // `profile`: the controllers' kind, used when the application suggested bindings for it.
    SimSessionInput(const SimPathStore& paths, std::string profile, XrPath left, XrPath right);

    bool IsAttached() const { return attached_; }
    bool IsAttached(std::uint64_t set) const;
    void Attach(std::vector<std::uint64_t> sets, std::vector<std::shared_ptr<const SimAction>> actions,
                std::vector<SimBinding> bindings, std::vector<XrPath> suggestedProfiles);

    // The controllers are in use only while the session has the input.
    void SetFocused(bool focused) { focused_ = focused; }
    // The interaction profile of the controller at `hand`, or XR_NULL_PATH when there is none in use.
    XrPath CurrentProfile(XrPath hand) const;

    // Reads the actions of the sets listed from the devices; the others' become inactive.
    void Sync(std::span<const XrActiveActionSet> active, const SimInputTimeline& timeline, XrTime now);

    struct State {
        bool Active = false;
        eng::XRFeatureValue Value;
        bool Changed = false;
        XrTime LastChange = 0;
    };
    // An action's state as of the last sync, for one top-level path, or with XR_NULL_PATH both hands combined.
    State Get(const SimAction& action, XrPath hand) const;
    // Whether the controllers in use bind the action at `hand` (XR_NULL_PATH: at either).
    bool IsBound(const SimAction& action, XrPath hand) const;
    // The input and output paths bound to the action now.
    std::vector<std::string> BoundSources(const SimAction& action) const;
    // The hand of a top-level user path.
    std::optional<SimRole> HandOf(XrPath path) const;

private:
    std::optional<eng::XRFeatureValue> Read(const SimAction& action, std::size_t hand,
                                            const SimInputTimeline& timeline) const;
    template <class Visit> void ForEachBinding(const SimAction& action, std::size_t hand, Visit visit) const;

    const SimPathStore& paths_;
    std::string profile_;
    std::array<XrPath, 2> hands_;  // left, right
    bool attached_ = false;
    bool focused_ = false;
    std::vector<std::uint64_t> sets_;
    std::vector<std::shared_ptr<const SimAction>> actions_;
    std::vector<SimBinding> bindings_;
    std::vector<XrPath> suggestedProfiles_;
    std::map<std::uint64_t, std::array<State, 2>> states_;  // by action, per hand
};

} // namespace xrsim
