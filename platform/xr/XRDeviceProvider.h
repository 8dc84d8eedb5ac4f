#pragma once
// Something that supplies XR devices to the XR system: the runtime's backend, or devices that a
// program drives in place of a runtime (the desktop emulator's controllers). Main thread only.

#include "platform/xr/XRDeviceEvent.h"
#include "platform/xr/XRDeviceSource.h"

#include <memory>
#include <vector>

namespace eng {

class XRDeviceProvider {
public:
    virtual ~XRDeviceProvider() = default;

    // Brings device state up to date and appends the notifications raised since the last poll.
    // Called once per frame on the main thread.
    virtual void Poll(std::vector<XRDeviceEvent>& events) = 0;

    // Every device the provider knows, connected or not, in a stable order.
    virtual const std::vector<std::shared_ptr<XRDeviceSource>>& GetDevices() const = 0;
};

} // namespace eng
