#pragma once
// The part of an XR runtime that owns the tracking space. Switching the tracking origin can be
// refused (the runtime lacks that mode, or the session is not ready).

#include "platform/xr/TrackingOriginMode.h"

namespace eng {

class XRInputSubsystem {
public:
    virtual ~XRInputSubsystem() = default;

    virtual bool IsRunning() const = 0;
    // Every mode this subsystem can switch to, as flags.
    virtual TrackingOriginMode GetSupportedTrackingOriginModes() const = 0;
    virtual TrackingOriginMode GetTrackingOriginMode() const = 0;
    // Switches to `mode`; false (and no change) when the subsystem refuses.
    virtual bool TrySetTrackingOriginMode(TrackingOriginMode mode) = 0;
};

} // namespace eng
