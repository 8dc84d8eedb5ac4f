/*
 * Translates between tracking-origin modes and OpenXR reference spaces, keeping no state of its
 * own: every answer comes from the backend. The support query and the setter share
 * ReferenceSpaceFor, while the getter maps back separately, so a new mode has to be added to both.
 */
#include "platform/xr/openxr/OpenXRInputSubsystem.h"

#include "platform/xr/openxr/OpenXRBackend.h"

namespace eng {

std::optional<XrReferenceSpaceType> ReferenceSpaceFor(TrackingOriginMode mode) {
    switch (mode) {
    case TrackingOriginMode::Device: return XR_REFERENCE_SPACE_TYPE_LOCAL;
    case TrackingOriginMode::Floor: return XR_REFERENCE_SPACE_TYPE_STAGE;
    // Unknown lands here, and the setter then returns false without calling the backend.
    default: return std::nullopt;
    }
}

bool OpenXRInputSubsystem::IsRunning() const { return backend_.HasSession(); }

TrackingOriginMode OpenXRInputSubsystem::GetSupportedTrackingOriginModes() const {
    TrackingOriginMode modes = TrackingOriginMode::Unknown;
    for (TrackingOriginMode mode : {TrackingOriginMode::Device, TrackingOriginMode::Floor}) {
        // The dereference relies on each mode in the list having a case in ReferenceSpaceFor.
        if (backend_.SupportsReferenceSpace(*ReferenceSpaceFor(mode))) modes = modes | mode;
    }
    return modes;
}

TrackingOriginMode OpenXRInputSubsystem::GetTrackingOriginMode() const {
    return backend_.GetTrackingSpaceType() == XR_REFERENCE_SPACE_TYPE_STAGE ? TrackingOriginMode::Floor
                                                                            : TrackingOriginMode::Device;
}

bool OpenXRInputSubsystem::TrySetTrackingOriginMode(TrackingOriginMode mode) {
    std::optional<XrReferenceSpaceType> space = ReferenceSpaceFor(mode);
    return space && backend_.UseTrackingSpace(*space);
}

} // namespace eng
