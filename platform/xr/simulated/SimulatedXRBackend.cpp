/*
 * Owns the simulated devices and input subsystems and carries device events to whoever polls.
 * Devices hold a plain pointer back to the backend and call Queue when they connect, disconnect or
 * change; the events wait in order until Poll hands them over. The destructor cuts those back
 * pointers, because shared ownership can keep a device alive longer than the backend.
 */
#include "platform/xr/simulated/SimulatedXRBackend.h"

#include <algorithm>
#include <array>

namespace eng {

SimulatedXRBackend::~SimulatedXRBackend() {
    // Handles may outlive the backend (a behaviour's scratch list); their devices read as gone.
    for (auto& device : devices_) device->Detach();
}

SimulatedDevice& SimulatedXRBackend::AddDevice(std::string name, InputDeviceCharacteristics characteristics) {
    // Both lists share ownership of this one object. It lives on the heap, so the returned
    // reference stays valid when the lists grow.
    auto device = std::make_shared<SimulatedDevice>(*this, std::move(name), characteristics);
    devices_.push_back(device);
    sources_.push_back(device);
    return *device;
}

SimulatedDevice& SimulatedXRBackend::AddHeadset(std::string name, std::string manufacturer) {
    using C = InputDeviceCharacteristics;
    SimulatedDevice& device = AddDevice(std::move(name), C::HeadMounted | C::TrackedDevice);
    device.manufacturer_ = std::move(manufacturer);
    // SetFeature both adds the feature and sets its value, so the headset starts as worn, while
    // the two pose features below are only added and read at rest.
    device.SetFeature(XRFeature::UserPresence, true);
    device.AddFeature(XRFeature::DevicePosition);
    device.AddFeature(XRFeature::DeviceRotation);
    return device;
}

SimulatedDevice& SimulatedXRBackend::AddController(InputDeviceCharacteristics side, std::string name,
                                                   std::string manufacturer) {
    using C = InputDeviceCharacteristics;
    SimulatedDevice& device = AddDevice(std::move(name), C::Controller | C::HeldInHand | C::TrackedDevice | side);
    device.manufacturer_ = std::move(manufacturer);
    static constexpr std::array<XRFeature, 13> controllerFeatures{
        XRFeature::Trigger,           XRFeature::Grip,
        XRFeature::IndexTouch,        XRFeature::ThumbTouch,
        XRFeature::Primary2DAxis,     XRFeature::Secondary2DAxis,
        XRFeature::Primary2DAxisClick, XRFeature::Secondary2DAxisClick,
        XRFeature::PrimaryButton,     XRFeature::SecondaryButton,
        XRFeature::MenuButton,        XRFeature::DevicePosition,
        XRFeature::DeviceRotation,
    };
    for (XRFeature feature : controllerFeatures) device.AddFeature(feature);
    // With one channel, impulses on channel 0 are accepted and those on channel 1 or above are
    // refused.
    device.SetHapticCapabilities(HapticCapabilities{1, true, false});
    return device;
}

// Compares addresses, not names, so two devices with equal names stay distinct. A device that this
// backend did not create gives nullptr.
std::shared_ptr<SimulatedDevice> SimulatedXRBackend::GetShared(const SimulatedDevice& device) const {
    auto it = std::find_if(devices_.begin(), devices_.end(), [&](const auto& d) { return d.get() == &device; });
    return it == devices_.end() ? nullptr : *it;
}

SimulatedInputSubsystem& SimulatedXRBackend::AddInputSubsystem() {
    subsystems_.push_back(std::make_unique<SimulatedInputSubsystem>());
    return *subsystems_.back();
}

// The event's handle comes from the shared pointer in the device list, so a device must have been
// made by AddDevice to be found here.
void SimulatedXRBackend::Queue(XRDeviceEventKind kind, SimulatedDevice& device) {
    queued_.push_back({kind, XRDevice(GetShared(device))});
}

// Appends to the caller's list, then empties the queue so that no event is delivered twice. A
// device that connects and disconnects between polls yields both events in order, though it
// already reads as disconnected.
void SimulatedXRBackend::Poll(std::vector<XRDeviceEvent>& events) {
    events.insert(events.end(), queued_.begin(), queued_.end());
    queued_.clear();
}

// The pointers are appended, stay owned by the backend and must not be used after it is gone.
// Subsystems that are not running are included.
void SimulatedXRBackend::GetInputSubsystems(std::vector<XRInputSubsystem*>& out) const {
    for (const auto& s : subsystems_) out.push_back(s.get());
}

} // namespace eng
