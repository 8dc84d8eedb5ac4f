#pragma once
// What an XR driver provides to the XR system. Backends are reached only through XRSystem, so the
// simulated backend (tests, headless runs) and the OpenXR backend are interchangeable.

#include "platform/xr/XRDeviceEvent.h"
#include "platform/xr/XRDeviceSource.h"
#include "platform/xr/XRInputSubsystem.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

class XRBackend {
public:
    virtual ~XRBackend() = default;

    // Brings device state up to date and appends the notifications raised since the last poll.
    // Called once per frame on the main thread.
    virtual void Poll(std::vector<XRDeviceEvent>& events) = 0;

    // Every device the backend knows, connected or not, in a stable order.
    virtual const std::vector<std::shared_ptr<XRDeviceSource>>& GetDevices() const = 0;
    // The loaded runtime's name; empty when none is loaded.
    virtual const std::string& GetRuntimeName() const = 0;
    // The display's refresh rate in Hz; 0 when unknown.
    virtual float GetDisplayRefreshRate() const = 0;
    virtual bool IsDisplayActive() const = 0;
    // Every input subsystem, running or not.
    virtual void GetInputSubsystems(std::vector<XRInputSubsystem*>& out) const = 0;
};

} // namespace eng
