#pragma once
// The tracking origin of an OpenXR session: Device is the LOCAL reference space (origin at the
// headset's start position, eye level), Floor the STAGE space (origin on the floor). A mode the
// runtime has no space for is refused.

#include "platform/xr/XRInputSubsystem.h"

#include <openxr/openxr.h>

#include <optional>

namespace eng {

class OpenXRBackend;

// The reference space that realises a tracking-origin mode, or none.
std::optional<XrReferenceSpaceType> ReferenceSpaceFor(TrackingOriginMode mode);

class OpenXRInputSubsystem : public XRInputSubsystem {
public:
    explicit OpenXRInputSubsystem(OpenXRBackend& backend) : backend_(backend) {}

    bool IsRunning() const override;
    TrackingOriginMode GetSupportedTrackingOriginModes() const override;
    TrackingOriginMode GetTrackingOriginMode() const override;
    bool TrySetTrackingOriginMode(TrackingOriginMode mode) override;

private:
    OpenXRBackend& backend_;
};

} // namespace eng
