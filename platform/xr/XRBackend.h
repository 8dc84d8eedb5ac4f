#pragma once
// What an XR driver provides to the XR system: devices, and the facts of the runtime behind them.
// Backends are reached only through XRSystem, so the simulated backend (tests, headless runs) and
// the OpenXR backend are interchangeable.

#include "platform/xr/XRDeviceProvider.h"
#include "platform/xr/XRInputSubsystem.h"

#include <string>
#include <vector>

namespace eng {

class XRBackend : public XRDeviceProvider {
public:
    // The loaded runtime's name; empty when none is loaded.
    virtual const std::string& GetRuntimeName() const = 0;
    // The display's refresh rate in Hz; 0 when unknown.
    virtual float GetDisplayRefreshRate() const = 0;
    virtual bool IsDisplayActive() const = 0;
    // Every input subsystem, running or not.
    virtual void GetInputSubsystems(std::vector<XRInputSubsystem*>& out) const = 0;
};

} // namespace eng
