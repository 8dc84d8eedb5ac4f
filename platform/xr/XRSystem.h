#pragma once
// The XR device layer as behaviour code sees it: device look-ups, the runtime's facts, the input
// subsystems and device notifications, over one backend and any device providers added beside it
// (devices a program drives in place of the runtime, such as the desktop emulator's controllers).
// The system polls them in the scene's poll phase, delivers the notifications there, then moves the
// pose drivers' anchors.
//
// A scene without an XRSystem has no XR devices; behaviours look the system up with
// scene.GetSystem<eng::XRSystem>() and treat nullptr that way.

#include "platform/scene/Object.h"
#include "platform/scene/SceneSystem.h"
#include "platform/xr/XRBackend.h"
#include "platform/xr/XRDevice.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class XRPoseDriver;

class XRSystem : public SceneSystem {
public:
    using DeviceListener = std::function<void(const XRDeviceEvent&)>;

    explicit XRSystem(std::unique_ptr<XRBackend> backend);
    ~XRSystem() override;
    XRSystem(const XRSystem&) = delete;
    XRSystem& operator=(const XRSystem&) = delete;

    XRBackend& GetBackend() const { return *backend_; }

    void Poll(Scene& scene) override;

    // Devices beside the backend's: listed after them, in the order added, polled with them. A
    // provider removed goes at once, devices and all; its owner disconnects them first so that
    // listeners hear of it.
    void AddDeviceProvider(std::shared_ptr<XRDeviceProvider> provider);
    void RemoveDeviceProvider(const XRDeviceProvider& provider);

    // Grows whenever the set of devices may have changed: when notifications are delivered and when a
    // provider is added or removed. A list of devices kept from frame to frame is looked up again
    // when it grows.
    std::uint64_t GetDeviceGeneration() const { return deviceGeneration_; }

    // Connected devices whose characteristics include every flag of `required` (None: every connected
    // device), replacing the list's contents: the backend's in its order, then the providers'.
    void GetDevices(InputDeviceCharacteristics required, std::vector<XRDevice>& out) const;
    // The first of those, or an invalid handle.
    XRDevice GetFirstDevice(InputDeviceCharacteristics required) const;

    const std::string& GetRuntimeName() const { return backend_->GetRuntimeName(); }
    float GetDisplayRefreshRate() const { return backend_->GetDisplayRefreshRate(); }
    bool IsDisplayActive() const { return backend_->IsDisplayActive(); }
    // A headset is connected and worn: its user-presence reading, or, when it cannot tell, whether
    // the display is active.
    bool IsHeadsetWorn() const;
    // The running input subsystems (replacing the list's contents).
    void GetInputSubsystems(std::vector<XRInputSubsystem*>& out) const;

    // Device connected, disconnected and configuration-changed notifications; the id removes it.
    // A listener removed while notifications are delivered is not called again.
    int AddDeviceListener(DeviceListener listener);
    void RemoveDeviceListener(int id);

    // Pose drivers register while enabled; the system moves their anchors after each poll.
    void AddPoseDriver(XRPoseDriver& driver);
    void RemovePoseDriver(XRPoseDriver& driver);

private:
    bool HasListener(int id) const;
    // Calls `visit` with each device of the backend, then of the providers, until it returns true.
    template <class Visit> void VisitDevices(Visit&& visit) const;

    std::unique_ptr<XRBackend> backend_;
    std::vector<std::shared_ptr<XRDeviceProvider>> providers_;
    std::vector<XRDeviceEvent> pending_;
    std::vector<std::pair<int, DeviceListener>> listeners_;
    int nextListenerId_ = 1;
    std::uint64_t deviceGeneration_ = 0;
    std::vector<Ref<XRPoseDriver>> poseDrivers_;
};

} // namespace eng
