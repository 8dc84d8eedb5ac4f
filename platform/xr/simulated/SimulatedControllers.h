#pragma once
// A pair of hand controllers that a program drives in place of a runtime (the desktop emulator feeds
// them from keys and mouse). Added to an XR system beside its backend (XRSystem::AddDeviceProvider),
// they are read like any other controllers, after the runtime's own. Each hand is a device of its
// own, so its inputs and its pose are set apart from the other's.
//
// They start disconnected, with every button, axis and touch feature at rest, no pose (so the hand
// anchors keep to whatever else places them until a pose is set) and no haptics. Their names are
// empty: they are no controller model, and nothing that looks for one takes them for it.

#include "platform/xr/XRDeviceProvider.h"
#include "platform/xr/simulated/SimulatedXRBackend.h"

namespace eng {

class SimulatedControllers : public XRDeviceProvider {
public:
    SimulatedControllers();
    SimulatedControllers(const SimulatedControllers&) = delete;
    SimulatedControllers& operator=(const SimulatedControllers&) = delete;

    SimulatedDevice& GetLeft() const { return *left_; }
    SimulatedDevice& GetRight() const { return *right_; }

    // Both hands at once; listeners hear of it in the next poll.
    void Connect();
    void Disconnect();

    // XRDeviceProvider
    void Poll(std::vector<XRDeviceEvent>& events) override { devices_.Poll(events); }
    const std::vector<std::shared_ptr<XRDeviceSource>>& GetDevices() const override { return devices_.GetDevices(); }

private:
    SimulatedXRBackend devices_;
    SimulatedDevice* left_;
    SimulatedDevice* right_;
};

} // namespace eng
