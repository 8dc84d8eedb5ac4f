#pragma once
// The headset or one hand controller as the OpenXR backend reports it. The backend writes the
// device's state once per poll (after syncing the actions); reads return that state, so every read
// of a frame sees the same values. Vibration goes to the backend's session while it lives.

#include "platform/xr/XRDeviceSource.h"

#include <openxr/openxr.h>

#include <array>

namespace eng {

class OpenXRBackend;

class OpenXRDevice : public XRDeviceSource {
public:
    // `hand` is the subaction path of a controller, XR_NULL_PATH for the headset.
    OpenXRDevice(OpenXRBackend& backend, XrPath hand, InputDeviceCharacteristics characteristics);

    // Written by the backend.
    void SetIdentity(std::string name, std::string manufacturer);
    void SetConnected(bool connected) { connected_ = connected; }
    void ClearFeatures() { present_.fill(false); }
    void SetFeature(XRFeature feature, const XRFeatureValue& value);
    void Detach();  // the backend is going away

    // XRDeviceSource
    bool IsConnected() const override { return connected_; }
    const std::string& GetName() const override { return name_; }
    const std::string& GetManufacturer() const override { return manufacturer_; }
    InputDeviceCharacteristics GetCharacteristics() const override { return characteristics_; }
    bool ReadFeature(XRFeature feature, XRFeatureValue& out) const override;
    bool TryGetHapticCapabilities(HapticCapabilities& out) const override;
    bool SendHapticImpulse(std::uint32_t channel, float amplitude, float durationSeconds) override;

private:
    OpenXRBackend* backend_;
    XrPath hand_;
    InputDeviceCharacteristics characteristics_;
    std::string name_;
    std::string manufacturer_;
    bool connected_ = false;
    std::array<bool, XRFeatureCount> present_{};
    std::array<XRFeatureValue, XRFeatureCount> values_{};
};

} // namespace eng
