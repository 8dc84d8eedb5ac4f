#pragma once
// A change in the set of devices, delivered to listeners on the main thread in the poll phase.

#include "platform/xr/XRDevice.h"

namespace eng {

enum class XRDeviceEventKind { Connected, Disconnected, ConfigurationChanged };

struct XRDeviceEvent {
    XRDeviceEventKind Kind = XRDeviceEventKind::Connected;
    XRDevice Device;
};

} // namespace eng
