/*
 * Replays an input script into one device state per role. Advance picks the events that have come
 * due, in script order, and Run writes their features and poses into devices_, which Device and
 * Feature read. done_ runs parallel to the script's events, so each event takes effect once.
 */
#include "xr-sim/SimInputTimeline.h"

namespace xrsim {

SimInputTimeline::SimInputTimeline() : SimInputTimeline(eng::InputScript{}) {}

SimInputTimeline::SimInputTimeline(eng::InputScript script) : script_(std::move(script)) {
    done_.assign(script_.Events.size(), false);
    // Standing at the stage's centre, hands in front at waist height.
    devices_[static_cast<std::size_t>(SimRole::Head)].Position = {0.0f, 1.6f, 0.0f};
    devices_[static_cast<std::size_t>(SimRole::Left)].Position = {-0.2f, 1.1f, 0.3f};
    devices_[static_cast<std::size_t>(SimRole::Right)].Position = {0.2f, 1.1f, 0.3f};
}

bool SimInputTimeline::Advance(std::int64_t frame, double seconds) {
    bool quit = false;
    for (std::size_t i = 0; i < script_.Events.size(); ++i) {
        const eng::InputScriptEvent& event = script_.Events[i];
        if (done_[i]) continue;
        // A frame number takes precedence over a time, and an event with neither never comes due.
        // Comparing with <= lets a skipped frame catch up: an event for frame 5 still runs when
        // the next call is for frame 7.
        const bool due = event.Frame ? *event.Frame <= frame : event.Time && *event.Time <= seconds;
        if (!due) continue;
        done_[i] = true;
        // A quit does not end the loop, so later events due on the same step still change the
        // devices.
        Run(event, quit);
    }
    return quit;
}

std::optional<eng::XRFeatureValue> SimInputTimeline::Feature(SimRole role, eng::XRFeature feature) const {
    const auto& features = Device(role).Features;
    auto it = features.find(feature);
    if (it == features.end()) return std::nullopt;
    return it->second;
}

std::optional<SimRole> SimInputTimeline::RoleOf(const std::string& deviceId) const {
    const eng::InputScriptDevice* device = script_.FindDevice(deviceId);
    if (!device) return std::nullopt;
    switch (device->Role) {
    case eng::InputScriptDeviceRole::Head: return SimRole::Head;
    case eng::InputScriptDeviceRole::LeftHand: return SimRole::Left;
    case eng::InputScriptDeviceRole::RightHand: return SimRole::Right;
    case eng::InputScriptDeviceRole::Other: return std::nullopt;
    }
    return std::nullopt;
}

void SimInputTimeline::Run(const eng::InputScriptEvent& event, bool& quit) {
    // Keys, the mouse and aiming at scene objects belong to the application's side of the script.
    if (event.Action == eng::InputScriptAction::Quit) {
        quit = true;
        return;
    }
    const std::optional<SimRole> role = RoleOf(event.Device);
    if (!role) return;
    SimDeviceState& device = devices_[static_cast<std::size_t>(*role)];
    if (event.Action == eng::InputScriptAction::SetFeature) {
        device.Features[event.Feature] = event.Value;
    } else if (event.Action == eng::InputScriptAction::SetPose) {
        // Either part may be absent: an event with just a position keeps the rotation set earlier.
        if (event.Position) device.Position = *event.Position;
        if (event.Rotation) device.Rotation = *event.Rotation;
    }
}

} // namespace xrsim
