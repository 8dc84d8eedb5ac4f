#pragma once
// A device of the simulated XR backend, made and driven by tests and input scripts. A new device is
// disconnected and has no features; configure it, then Connect(). While it is connected, changing
// its name, manufacturer or characteristics raises a configuration-changed notification.

#include "platform/xr/XRDeviceSource.h"

#include <array>
#include <optional>
#include <vector>

namespace eng {

class SimulatedXRBackend;

class SimulatedDevice : public XRDeviceSource {
public:
    SimulatedDevice(SimulatedXRBackend& backend, std::string name, InputDeviceCharacteristics characteristics);

    // Configuration.
    void SetName(std::string name);
    void SetManufacturer(std::string manufacturer);
    void SetCharacteristics(InputDeviceCharacteristics characteristics);
    // Gives the device a feature, reading at rest (false, 0, (0, 0), origin, identity) until driven.
    void AddFeature(XRFeature feature);
    void RemoveFeature(XRFeature feature);
    // While set, reads of this feature fail although the device has it.
    void SetReadFails(XRFeature feature, bool fails);
    // None: asking for the capabilities fails (and so do impulses).
    void SetHapticCapabilities(std::optional<HapticCapabilities> capabilities);

    // Driving. Setting a feature gives the device that feature; a value of another type than the
    // feature's is refused (false).
    bool SetFeature(XRFeature feature, bool value);
    bool SetFeature(XRFeature feature, float value);
    bool SetFeature(XRFeature feature, Vec2 value);
    bool SetFeature(XRFeature feature, Vec3 value);
    bool SetFeature(XRFeature feature, Quat value);
    // Position and rotation in the tracking space.
    void SetPose(Vec3 position, Quat rotation);

    // Connection; each change queues its notification for the next poll.
    void Connect();
    void Disconnect();

    // Every impulse the device accepted, oldest first.
    const std::vector<HapticImpulse>& GetImpulses() const { return impulses_; }
    void ClearImpulses() { impulses_.clear(); }

    // XRDeviceSource
    bool IsConnected() const override { return connected_; }
    const std::string& GetName() const override { return name_; }
    const std::string& GetManufacturer() const override { return manufacturer_; }
    InputDeviceCharacteristics GetCharacteristics() const override { return characteristics_; }
    bool ReadFeature(XRFeature feature, XRFeatureValue& out) const override;
    bool TryGetHapticCapabilities(HapticCapabilities& out) const override;
    bool SendHapticImpulse(std::uint32_t channel, float amplitude, float durationSeconds) override;

private:
    friend class SimulatedXRBackend;

    struct Slot {
        bool present = false;
        bool fails = false;
        XRFeatureValue value;
    };

    Slot& SlotOf(XRFeature feature) { return features_[static_cast<std::size_t>(feature)]; }
    const Slot& SlotOf(XRFeature feature) const { return features_[static_cast<std::size_t>(feature)]; }
    bool Drive(XRFeature feature, XRFeatureType type, const XRFeatureValue& value);
    void ConfigurationChanged();
    void Detach();  // the backend is going away: disconnected for good

    SimulatedXRBackend* backend_;
    std::string name_;
    std::string manufacturer_;
    InputDeviceCharacteristics characteristics_;
    bool connected_ = false;
    std::array<Slot, XRFeatureCount> features_{};
    std::optional<HapticCapabilities> haptics_;
    std::vector<HapticImpulse> impulses_;
};

} // namespace eng
