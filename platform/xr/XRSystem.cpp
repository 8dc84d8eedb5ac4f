/*
 * Gathers device events from the backend and then the providers into one list on each poll, hands
 * them to the listeners, and afterwards moves the pose drivers' anchors. Device queries walk the
 * same sources in the same order through one visitor, so a backend device is found before a
 * provider's match. The generation counter rises ahead of delivery, which lets callers holding a
 * device list notice that it may be stale.
 */
#include "platform/xr/XRSystem.h"

#include "platform/xr/XRPoseDriver.h"

#include <algorithm>

namespace eng {

XRSystem::XRSystem(std::unique_ptr<XRBackend> backend) : backend_(std::move(backend)) {}

XRSystem::~XRSystem() = default;

template <class Visit> void XRSystem::VisitDevices(Visit&& visit) const {
    for (const auto& source : backend_->GetDevices()) {
        if (visit(source)) return;
    }
    for (const auto& provider : providers_) {
        for (const auto& source : provider->GetDevices()) {
            if (visit(source)) return;
        }
    }
}

void XRSystem::Poll(Scene&) {
    pending_.clear();
    backend_->Poll(pending_);
    for (const auto& provider : providers_) provider->Poll(pending_);
    // One step per poll, however many events came in: three events take it from 4 to 5. Listeners
    // run after it and already see the new value.
    if (!pending_.empty()) ++deviceGeneration_;
    // Listeners may add or remove listeners; each event goes to a snapshot of the list, skipping those
    // removed meanwhile.
    for (const XRDeviceEvent& event : pending_) {
        // Copied anew for each event, so a listener added during the first event hears the second.
        // The copy also keeps a callable alive while it removes itself.
        auto snapshot = listeners_;
        for (auto& [id, listener] : snapshot) {
            if (HasListener(id)) listener(event);
        }
    }
    // Moving anchors neither adds nor removes drivers, so the list can be walked in place.
    std::erase_if(poseDrivers_, [](const Ref<XRPoseDriver>& d) { return !d; });
    // Null references were erased just above, so the loop can call through each entry unchecked.
    for (const auto& driver : poseDrivers_) driver->ApplyPoses(*this);
}

void XRSystem::AddDeviceProvider(std::shared_ptr<XRDeviceProvider> provider) {
    if (!provider) return;
    providers_.push_back(std::move(provider));
    ++deviceGeneration_;
}

void XRSystem::RemoveDeviceProvider(const XRDeviceProvider& provider) {
    if (std::erase_if(providers_, [&](const auto& p) { return p.get() == &provider; }) > 0) ++deviceGeneration_;
}

void XRSystem::GetDevices(InputDeviceCharacteristics required, std::vector<XRDevice>& out) const {
    out.clear();
    VisitDevices([&](const std::shared_ptr<XRDeviceSource>& source) {
        if (source->IsConnected() && HasAll(source->GetCharacteristics(), required)) out.emplace_back(source);
        // False keeps the visit going, so the remaining devices are looked at too.
        return false;
    });
}

XRDevice XRSystem::GetFirstDevice(InputDeviceCharacteristics required) const {
    XRDevice found;
    VisitDevices([&](const std::shared_ptr<XRDeviceSource>& source) {
        if (!source->IsConnected() || !HasAll(source->GetCharacteristics(), required)) return false;
        found = XRDevice(source);
        return true;
    });
    return found;
}

bool XRSystem::IsHeadsetWorn() const {
    const XRDevice headset = GetFirstDevice(InputDeviceCharacteristics::HeadMounted);
    if (!headset.IsValid()) return false;
    bool present = false;
    return headset.TryGetFeatureValue(XRFeature::UserPresence, present) ? present : IsDisplayActive();
}

void XRSystem::GetInputSubsystems(std::vector<XRInputSubsystem*>& out) const {
    out.clear();
    backend_->GetInputSubsystems(out);
    std::erase_if(out, [](const XRInputSubsystem* s) { return !s->IsRunning(); });
}

int XRSystem::AddDeviceListener(DeviceListener listener) {
    // Ids count up from 1 and are not reused after a removal, so an old id cannot remove a later
    // listener.
    int id = nextListenerId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void XRSystem::RemoveDeviceListener(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

bool XRSystem::HasListener(int id) const {
    return std::any_of(listeners_.begin(), listeners_.end(), [id](const auto& entry) { return entry.first == id; });
}

void XRSystem::AddPoseDriver(XRPoseDriver& driver) {
    // A driver registered twice is held once and moves to the end of the order.
    RemovePoseDriver(driver);
    poseDrivers_.emplace_back(&driver);
}

void XRSystem::RemovePoseDriver(XRPoseDriver& driver) {
    std::erase_if(poseDrivers_, [&](const Ref<XRPoseDriver>& d) { return d.Get() == &driver || !d; });
}

} // namespace eng
