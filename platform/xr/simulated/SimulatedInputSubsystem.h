#pragma once
// An input subsystem of the simulated backend: it accepts the tracking-origin modes it is told to
// support, refuses the rest, and records every request.

#include "platform/xr/XRInputSubsystem.h"

#include <vector>

namespace eng {

class SimulatedInputSubsystem : public XRInputSubsystem {
public:
    // Supports Device and Floor and starts in Device, running.
    SimulatedInputSubsystem() = default;

    void SetRunning(bool running) { running_ = running; }
    // Unknown: every request is refused.
    void SetSupportedTrackingOriginModes(TrackingOriginMode modes) { supported_ = modes; }
    // Every mode asked for, accepted or not, oldest first.
    const std::vector<TrackingOriginMode>& GetRequests() const { return requests_; }

    bool IsRunning() const override { return running_; }
    TrackingOriginMode GetSupportedTrackingOriginModes() const override { return supported_; }
    TrackingOriginMode GetTrackingOriginMode() const override { return current_; }
    bool TrySetTrackingOriginMode(TrackingOriginMode mode) override;

private:
    bool running_ = true;
    TrackingOriginMode supported_ = TrackingOriginMode::Device | TrackingOriginMode::Floor;
    TrackingOriginMode current_ = TrackingOriginMode::Device;
    std::vector<TrackingOriginMode> requests_;
};

} // namespace eng
