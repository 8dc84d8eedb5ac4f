#pragma once
// A handle to one XR device. A default handle, or one whose device has gone away, is invalid: its
// name is empty, its characteristics are None and every read fails, so callers never need to check
// before reading.
//
// A reading that no device can mean fails too, as if the device could not say: a number that is not
// finite, a position farther than MaxTrackedDistance from the tracking origin, a rotation that is not
// finite or has no length (a rotation that is merely not of unit length is normalised). The first
// such reading of each device is logged as a warning; so nothing downstream (the hands' poses, the
// input bridge, the physics they drive) ever sees one.

#include "platform/core/Quat.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"
#include "platform/xr/XRDeviceSource.h"

#include <memory>
#include <string>

namespace eng {

class XRDevice {
public:
    // Metres from the tracking origin beyond which a position reading is refused.
    static constexpr float MaxTrackedDistance = 10000.0f;

    XRDevice() = default;
    explicit XRDevice(std::shared_ptr<XRDeviceSource> source) : source_(std::move(source)) {}

    // The device exists and is connected.
    bool IsValid() const { return source_ && source_->IsConnected(); }
    const std::string& GetName() const;
    const std::string& GetManufacturer() const;
    InputDeviceCharacteristics GetCharacteristics() const;

    // Each read succeeds only for a valid device that has the feature with exactly this value type.
    bool TryGetFeatureValue(XRFeature feature, bool& value) const;
    bool TryGetFeatureValue(XRFeature feature, float& value) const;
    bool TryGetFeatureValue(XRFeature feature, Vec2& value) const;
    bool TryGetFeatureValue(XRFeature feature, Vec3& value) const;
    bool TryGetFeatureValue(XRFeature feature, Quat& value) const;

    bool TryGetHapticCapabilities(HapticCapabilities& capabilities) const;
    // Asks for one pulse; false when the device cannot take it.
    bool SendHapticImpulse(std::uint32_t channel, float amplitude, float durationSeconds) const;

    // Two handles are equal when they name the same device (or are both empty).
    bool operator==(const XRDevice& other) const { return source_ == other.source_; }

private:
    bool Read(XRFeature feature, XRFeatureType type, XRFeatureValue& out) const;

    std::shared_ptr<XRDeviceSource> source_;
};

} // namespace eng
