#pragma once
// The controllers and headset of the simulated runtime, driven by an input script: feature values and
// poses per role ("head", "left", "right"), advanced one frame at a time. Poses are kept in the
// engine's coordinates, as the script writes them; the runtime converts them for OpenXR.

#include "platform/script/InputScript.h"
#include "platform/xr/XRFeature.h"
#include "platform/xr/XRFeatureValue.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>

namespace xrsim {

enum class SimRole { Head = 0, Left = 1, Right = 2 };

struct SimDeviceState {
    eng::Vec3 Position;
    eng::Quat Rotation;
    std::map<eng::XRFeature, eng::XRFeatureValue> Features;
};

class SimInputTimeline {
public:
    SimInputTimeline();
    explicit SimInputTimeline(eng::InputScript script);

    // Runs the events of frame `frame` (the first is 1) and of game times up to `seconds`.
    // Answers whether the script asked to quit on this step.
    bool Advance(std::int64_t frame, double seconds);

    const SimDeviceState& Device(SimRole role) const { return devices_[static_cast<std::size_t>(role)]; }
    // The value of a feature on a device, or nullopt when the script never set it.
    std::optional<eng::XRFeatureValue> Feature(SimRole role, eng::XRFeature feature) const;

private:
    void Run(const eng::InputScriptEvent& event, bool& quit);
    std::optional<SimRole> RoleOf(const std::string& deviceId) const;

    eng::InputScript script_;
    std::vector<bool> done_;
    std::array<SimDeviceState, 3> devices_;
};

} // namespace xrsim
