#pragma once
// A device as a backend exposes it. Behaviour code never sees this type: it holds XRDevice handles.
// Everything here runs on the main thread. A source outlives its backend when handles to it remain;
// the backend then marks it disconnected, and every read fails.

#include "platform/xr/HapticCapabilities.h"
#include "platform/xr/InputDeviceCharacteristics.h"
#include "platform/xr/XRFeature.h"
#include "platform/xr/XRFeatureValue.h"

#include <cstdint>
#include <string>
#include <utility>

namespace eng {

class XRDeviceSource {
public:
    virtual ~XRDeviceSource() = default;

    virtual bool IsConnected() const = 0;
    virtual const std::string& GetName() const = 0;
    virtual const std::string& GetManufacturer() const = 0;
    virtual InputDeviceCharacteristics GetCharacteristics() const = 0;

    // Fills the member of `out` that matches the feature's type; false when the feature cannot be read.
    virtual bool ReadFeature(XRFeature feature, XRFeatureValue& out) const = 0;
    virtual bool TryGetHapticCapabilities(HapticCapabilities& out) const = 0;
    virtual bool SendHapticImpulse(std::uint32_t channel, float amplitude, float durationSeconds) = 0;

    // The device layer ignores readings it cannot use and reports the first one of each device:
    // true on the first call only.
    bool FirstUnusableReading() { return !std::exchange(reportedUnusableReading_, true); }

private:
    bool reportedUnusableReading_ = false;
};

} // namespace eng
