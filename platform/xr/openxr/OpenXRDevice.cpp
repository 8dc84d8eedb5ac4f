/*
 * Keeps one device's features in two parallel arrays indexed by XRFeature, a presence flag and a
 * value: the backend writes them and ReadFeature copies them out. Vibration goes the other way,
 * through the back pointer, until Detach cuts it.
 */
#include "platform/xr/openxr/OpenXRDevice.h"

#include "platform/xr/openxr/OpenXRBackend.h"

namespace eng {

OpenXRDevice::OpenXRDevice(OpenXRBackend& backend, XrPath hand, InputDeviceCharacteristics characteristics)
    : backend_(&backend), hand_(hand), characteristics_(characteristics) {}

void OpenXRDevice::SetIdentity(std::string name, std::string manufacturer) {
    name_ = std::move(name);
    manufacturer_ = std::move(manufacturer);
}

void OpenXRDevice::SetFeature(XRFeature feature, const XRFeatureValue& value) {
    auto i = static_cast<std::size_t>(feature);
    present_[i] = true;
    values_[i] = value;
}

void OpenXRDevice::Detach() {
    // Devices are shared, so a holder may outlive the backend; the null pointer makes later
    // impulses return false.
    backend_ = nullptr;
    connected_ = false;
}

bool OpenXRDevice::ReadFeature(XRFeature feature, XRFeatureValue& out) const {
    auto i = static_cast<std::size_t>(feature);
    // ClearFeatures resets only the flags, so values_ may hold an older reading; `out` stays
    // untouched then.
    if (!present_[i]) return false;
    out = values_[i];
    return true;
}

bool OpenXRDevice::TryGetHapticCapabilities(HapticCapabilities& out) const {
    if (hand_ == XR_NULL_PATH) return false;
    out = HapticCapabilities{1, true, false};
    return true;
}

bool OpenXRDevice::SendHapticImpulse(std::uint32_t channel, float amplitude, float durationSeconds) {
    if (!backend_ || !connected_ || hand_ == XR_NULL_PATH || channel != 0) return false;
    return backend_->ApplyHaptic(hand_, amplitude, durationSeconds);
}

} // namespace eng
