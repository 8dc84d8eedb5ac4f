#include "platform/xr/simulated/SimulatedInputSubsystem.h"

namespace eng {

bool SimulatedInputSubsystem::TrySetTrackingOriginMode(TrackingOriginMode mode) {
    requests_.push_back(mode);
    // One supported mode at a time: Unknown and combinations are not places to put an origin.
    const bool single = mode == TrackingOriginMode::Device || mode == TrackingOriginMode::Floor ||
                        mode == TrackingOriginMode::TrackingReference;
    if (!running_ || !single || (supported_ & mode) != mode) return false;
    current_ = mode;
    return true;
}

} // namespace eng
