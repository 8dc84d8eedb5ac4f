#pragma once
// The XR backend of tests and headless runs: devices, runtime facts and input subsystems that the
// caller makes and drives. Notifications queue up as devices connect, disconnect or change, and
// reach the XR system's listeners in its next poll. Main thread only.

#include "platform/xr/XRBackend.h"
#include "platform/xr/simulated/SimulatedDevice.h"
#include "platform/xr/simulated/SimulatedInputSubsystem.h"

#include <memory>

namespace eng {

class SimulatedXRBackend : public XRBackend {
public:
    SimulatedXRBackend() = default;
    ~SimulatedXRBackend() override;
    SimulatedXRBackend(const SimulatedXRBackend&) = delete;
    SimulatedXRBackend& operator=(const SimulatedXRBackend&) = delete;

    // A bare device: disconnected, without features or haptics.
    SimulatedDevice& AddDevice(std::string name, InputDeviceCharacteristics characteristics);
    // A headset (HeadMounted | TrackedDevice) with user presence (worn), position and rotation.
    SimulatedDevice& AddHeadset(std::string name, std::string manufacturer);
    // A hand controller (Controller | HeldInHand | TrackedDevice | side) with every button, axis,
    // touch and pose feature at rest and one impulse channel. `side` is Left or Right.
    SimulatedDevice& AddController(InputDeviceCharacteristics side, std::string name, std::string manufacturer);
    std::shared_ptr<SimulatedDevice> GetShared(const SimulatedDevice& device) const;

    SimulatedInputSubsystem& AddInputSubsystem();

    void SetRuntimeName(std::string name) { runtimeName_ = std::move(name); }
    void SetDisplayRefreshRate(float hertz) { refreshRate_ = hertz; }
    void SetDisplayActive(bool active) { displayActive_ = active; }

    // XRBackend
    void Poll(std::vector<XRDeviceEvent>& events) override;
    const std::vector<std::shared_ptr<XRDeviceSource>>& GetDevices() const override { return sources_; }
    const std::string& GetRuntimeName() const override { return runtimeName_; }
    float GetDisplayRefreshRate() const override { return refreshRate_; }
    bool IsDisplayActive() const override { return displayActive_; }
    void GetInputSubsystems(std::vector<XRInputSubsystem*>& out) const override;

private:
    friend class SimulatedDevice;
    void Queue(XRDeviceEventKind kind, SimulatedDevice& device);

    std::vector<std::shared_ptr<SimulatedDevice>> devices_;
    std::vector<std::shared_ptr<XRDeviceSource>> sources_;  // the same devices, as the system reads them
    std::vector<std::unique_ptr<SimulatedInputSubsystem>> subsystems_;
    std::vector<XRDeviceEvent> queued_;
    std::string runtimeName_;
    float refreshRate_ = 0.0f;
    bool displayActive_ = false;
};

} // namespace eng
