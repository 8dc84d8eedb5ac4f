/*
 * Keeps the state of one simulated device: its description, one slot per feature, haptics and the
 * impulses it has accepted. Setters write that state at once, while the connection and description
 * setters also queue an event on the backend. Reads are answered from the slots alone and do not
 * check the connection. The backend pointer is not owned; once the backend detaches the device,
 * state can still be read and set but no more events are queued.
 */
#include "platform/xr/simulated/SimulatedDevice.h"

#include "platform/xr/simulated/SimulatedXRBackend.h"

namespace eng {

SimulatedDevice::SimulatedDevice(SimulatedXRBackend& backend, std::string name,
                                 InputDeviceCharacteristics characteristics)
    : backend_(&backend), name_(std::move(name)), characteristics_(characteristics) {}

void SimulatedDevice::SetName(std::string name) {
    name_ = std::move(name);
    ConfigurationChanged();
}

void SimulatedDevice::SetManufacturer(std::string manufacturer) {
    manufacturer_ = std::move(manufacturer);
    ConfigurationChanged();
}

void SimulatedDevice::SetCharacteristics(InputDeviceCharacteristics characteristics) {
    characteristics_ = characteristics;
    ConfigurationChanged();
}

// Only the flag changes, so adding a feature that was already driven keeps its value.
void SimulatedDevice::AddFeature(XRFeature feature) { SlotOf(feature).present = true; }

// Resets the whole slot, including the value and the failure flag, so a feature added again later
// starts at rest and reads normally.
void SimulatedDevice::RemoveFeature(XRFeature feature) { SlotOf(feature) = Slot{}; }

void SimulatedDevice::SetReadFails(XRFeature feature, bool fails) { SlotOf(feature).fails = fails; }

void SimulatedDevice::SetHapticCapabilities(std::optional<HapticCapabilities> capabilities) {
    haptics_ = capabilities;
}

// The type check comes before any write, so a refused value leaves the slot untouched and does not
// add the feature. An accepted one leaves the failure flag as it was, so reads can still fail
// after a successful drive.
bool SimulatedDevice::Drive(XRFeature feature, XRFeatureType type, const XRFeatureValue& value) {
    if (GetFeatureType(feature) != type) return false;
    Slot& slot = SlotOf(feature);
    slot.present = true;
    slot.value = value;
    return true;
}

bool SimulatedDevice::SetFeature(XRFeature feature, bool value) {
    XRFeatureValue v;
    v.Bool = value;
    return Drive(feature, XRFeatureType::Bool, v);
}

bool SimulatedDevice::SetFeature(XRFeature feature, float value) {
    XRFeatureValue v;
    v.Float = value;
    return Drive(feature, XRFeatureType::Float, v);
}

bool SimulatedDevice::SetFeature(XRFeature feature, Vec2 value) {
    XRFeatureValue v;
    v.Axis2D = value;
    return Drive(feature, XRFeatureType::Axis2D, v);
}

bool SimulatedDevice::SetFeature(XRFeature feature, Vec3 value) {
    XRFeatureValue v;
    v.Position = value;
    return Drive(feature, XRFeatureType::Position, v);
}

bool SimulatedDevice::SetFeature(XRFeature feature, Quat value) {
    XRFeatureValue v;
    v.Rotation = value;
    return Drive(feature, XRFeatureType::Rotation, v);
}

void SimulatedDevice::SetPose(Vec3 position, Quat rotation) {
    SetFeature(XRFeature::DevicePosition, position);
    SetFeature(XRFeature::DeviceRotation, rotation);
}

// A repeated call queues nothing, so connected and disconnected events alternate for a device.
void SimulatedDevice::Connect() {
    if (connected_ || !backend_) return;
    connected_ = true;
    backend_->Queue(XRDeviceEventKind::Connected, *this);
}

void SimulatedDevice::Disconnect() {
    if (!connected_ || !backend_) return;
    connected_ = false;
    backend_->Queue(XRDeviceEventKind::Disconnected, *this);
}

void SimulatedDevice::ConfigurationChanged() {
    if (connected_ && backend_) backend_->Queue(XRDeviceEventKind::ConfigurationChanged, *this);
}

// Clearing the pointer keeps later calls from reaching a destroyed backend. It also makes Connect
// return early, so the device cannot come back. No disconnected event is queued.
void SimulatedDevice::Detach() {
    backend_ = nullptr;
    connected_ = false;
}

// On failure `out` is left as the caller passed it, so the result must be checked first.
bool SimulatedDevice::ReadFeature(XRFeature feature, XRFeatureValue& out) const {
    const Slot& slot = SlotOf(feature);
    if (!slot.present || slot.fails) return false;
    out = slot.value;
    return true;
}

bool SimulatedDevice::TryGetHapticCapabilities(HapticCapabilities& out) const {
    if (!haptics_) return false;
    out = *haptics_;
    return true;
}

// Channels count from zero: with NumChannels 1 only channel 0 is accepted. Amplitude and duration
// are recorded as given, without clamping, and refused impulses leave no record.
bool SimulatedDevice::SendHapticImpulse(std::uint32_t channel, float amplitude, float durationSeconds) {
    if (!haptics_ || !haptics_->SupportsImpulse || channel >= haptics_->NumChannels) return false;
    impulses_.push_back({channel, amplitude, durationSeconds});
    return true;
}

} // namespace eng
