/*
 * Turns a parsed timeline into calls on the simulated devices and the desktop input. The
 * constructor does the one-time work: it queues the events by index, logs which of them will have
 * no effect and builds the devices. From then on Poll drives everything: an event that IsDue
 * accepts goes through Run once and leaves the queue, even when Run finds nothing to act on. The
 * desktop input is held as a plain pointer, so it must outlive the polling, while the devices are
 * held by shared pointers.
 */
#include "platform/script/InputScriptPlayer.h"

#include "platform/core/Log.h"
#include "platform/desktop/Application.h"
#include "platform/desktop/ScriptedDesktopInput.h"
#include "platform/scene/Scene.h"
#include "platform/xr/XRPoseDriver.h"
#include "platform/xr/simulated/SimulatedXRBackend.h"

#include <algorithm>

namespace eng {
namespace {

// A new device action has to be listed here. Otherwise it counts as a desktop action, and Run
// drops it silently in its last switch.
bool IsDeviceAction(InputScriptAction action) {
    switch (action) {
    case InputScriptAction::Connect:
    case InputScriptAction::Disconnect:
    case InputScriptAction::SetFeature:
    case InputScriptAction::SetPose:
    case InputScriptAction::Aim: return true;
    default: return false;
    }
}

bool IsDesktopAction(InputScriptAction action) {
    return !IsDeviceAction(action) && action != InputScriptAction::Quit;
}

SimulatedDevice& MakeDevice(SimulatedXRBackend& xr, const InputScriptDevice& d) {
    using C = InputDeviceCharacteristics;
    SimulatedDevice* device = nullptr;
    switch (d.Role) {
    case InputScriptDeviceRole::Head: device = &xr.AddHeadset(d.Name, d.Manufacturer); break;
    case InputScriptDeviceRole::LeftHand: device = &xr.AddController(C::Left, d.Name, d.Manufacturer); break;
    case InputScriptDeviceRole::RightHand: device = &xr.AddController(C::Right, d.Name, d.Manufacturer); break;
    case InputScriptDeviceRole::Other:
        device = &xr.AddDevice(d.Name, C::None);
        device->SetManufacturer(d.Manufacturer);
        break;
    }
    // The bits the role gave are read back and or-ed in, so a declaration with None leaves them
    // unchanged.
    device->SetCharacteristics(device->GetCharacteristics() | d.Characteristics);
    for (XRFeature f : d.Features) device->AddFeature(f);
    // The feature is added first, so a script may name it under failing reads alone. One named in
    // both lists goes through AddFeature twice.
    for (XRFeature f : d.FailingReads) {
        device->AddFeature(f);
        device->SetReadFails(f, true);
    }
    // Connecting comes last, when the features are complete. A device left unconnected is still
    // registered, so a later Connect event can find it.
    if (d.Connected) device->Connect();
    return *device;
}

} // namespace

InputScriptPlayer::InputScriptPlayer(InputScript script, SimulatedXRBackend* xr, ScriptedDesktopInput* desktop)
    : script_(std::move(script)), xr_(xr), desktop_(desktop) {
    // Indices refer into script_.Events, which must therefore not change after this point.
    for (std::size_t i = 0; i < script_.Events.size(); ++i) pending_.push_back(i);
    const auto uses = [&](bool (*kind)(InputScriptAction)) {
        return std::any_of(script_.Events.begin(), script_.Events.end(),
                           [&](const InputScriptEvent& e) { return kind(e.Action); });
    };
    if (!xr_ && (!script_.Devices.empty() || uses(IsDeviceAction))) {
        Log::Error("Input script: the simulated XR backend is not in use, so its devices and device events are skipped");
    }
    if (!desktop_ && uses(IsDesktopAction)) {
        Log::Error("Input script: scripted desktop input is not in use, so its key and mouse events are skipped");
    }
    // Leaves devices_ empty, so GetDevice returns null for every id and Run skips the device
    // events.
    if (!xr_) return;
    if (script_.RuntimeName) xr_->SetRuntimeName(*script_.RuntimeName);
    if (script_.DisplayRefreshRate) xr_->SetDisplayRefreshRate(*script_.DisplayRefreshRate);
    if (script_.DisplayActive) xr_->SetDisplayActive(*script_.DisplayActive);
    for (const InputScriptDevice& d : script_.Devices) {
        SimulatedDevice& device = MakeDevice(*xr_, d);
        devices_.emplace_back(d.Id, xr_->GetShared(device));
    }
}

// A linear search: if an id were declared twice, the first device would win.
SimulatedDevice* InputScriptPlayer::GetDevice(std::string_view id) const {
    auto it = std::find_if(devices_.begin(), devices_.end(), [&](const auto& entry) { return entry.first == id; });
    return it == devices_.end() ? nullptr : it->second.get();
}

// Compares with >= because a frame rarely lands on an exact time: an event at 1.5 s runs at 1.51 s
// if the frame before was at 1.49 s. With no Frame set, Time must be, as it is dereferenced
// unchecked.
bool InputScriptPlayer::IsDue(const InputScriptEvent& event, const Scene& scene) const {
    const Clock& clock = scene.GetClock();
    return event.Frame ? clock.FrameCount >= *event.Frame : clock.Time >= *event.Time;
}

// The predicate runs the event as it decides on removal, so Run must not touch pending_. With
// events for frames 4, 2 and 2, frame 2 runs the last two and keeps the first.
void InputScriptPlayer::Poll(Scene& scene) {
    std::erase_if(pending_, [&](std::size_t index) {
        const InputScriptEvent& event = script_.Events[index];
        if (!IsDue(event, scene)) return false;
        Run(event, scene);
        return true;
    });
}

void InputScriptPlayer::Run(const InputScriptEvent& event, Scene& scene) {
    if (IsDeviceAction(event.Action)) {
        SimulatedDevice* device = GetDevice(event.Device);
        if (!device) return;
        switch (event.Action) {
        case InputScriptAction::Connect: device->Connect(); break;
        case InputScriptAction::Disconnect: device->Disconnect(); break;
        case InputScriptAction::SetFeature:
            // The feature's type, not the event, selects which member of Value is read.
            switch (GetFeatureType(event.Feature)) {
            case XRFeatureType::Bool: device->SetFeature(event.Feature, event.Value.Bool); break;
            case XRFeatureType::Float: device->SetFeature(event.Feature, event.Value.Float); break;
            case XRFeatureType::Axis2D: device->SetFeature(event.Feature, event.Value.Axis2D); break;
            case XRFeatureType::Position: device->SetFeature(event.Feature, event.Value.Position); break;
            case XRFeatureType::Rotation: device->SetFeature(event.Feature, event.Value.Rotation); break;
            }
            break;
        case InputScriptAction::SetPose:
            // Each half is optional: a pose with only a rotation leaves the position as it was.
            if (event.Position) device->SetFeature(XRFeature::DevicePosition, *event.Position);
            if (event.Rotation) device->SetFeature(XRFeature::DeviceRotation, *event.Rotation);
            break;
        case InputScriptAction::Aim: Aim(*device, event.Target, scene); break;
        default: break;
        }
        return;
    }
    // Handled before the desktop check, so a script can quit without scripted desktop input.
    if (event.Action == InputScriptAction::Quit) {
        if (Application* app = scene.GetSystem<Application>()) app->RequestQuit();
        return;
    }
    if (!desktop_) return;
    switch (event.Action) {
    case InputScriptAction::PressKey: desktop_->PressKey(event.Key); break;
    case InputScriptAction::ReleaseKey: desktop_->ReleaseKey(event.Key); break;
    case InputScriptAction::PressMouse: desktop_->PressMouseButton(event.Button); break;
    case InputScriptAction::ReleaseMouse: desktop_->ReleaseMouseButton(event.Button); break;
    case InputScriptAction::MoveMouse: desktop_->MoveMouse(event.Delta); break;
    case InputScriptAction::ScrollMouse: desktop_->ScrollMouse(event.Delta); break;
    default: break;
    }
}

// Sets the rotation once, from where both are now; the device does not follow a target that moves
// later.
void InputScriptPlayer::Aim(SimulatedDevice& device, std::string_view target, Scene& scene) {
    GameObject* object = scene.FindByPath(target);
    if (!object) {
        Log::Error("Input script: no object at " + std::string(target) + " to aim at");
        return;
    }
    // Device poses are in the pose driver's tracking space; without one, in world space.
    const XRPoseDriver* driver = scene.FindObjectOfType<XRPoseDriver>();
    const Transform* space = driver ? driver->TrackingSpace.Get() : nullptr;
    XRFeatureValue current;
    // An unreadable position counts as the tracking space's origin.
    Vec3 local = device.ReadFeature(XRFeature::DevicePosition, current) ? current.Position : Vec3::Zero();
    Vec3 from = space ? space->TransformPoint(local) : local;
    Vec3 direction = object->GetTransform().GetPosition() - from;
    // A near-zero vector gives LookRotation no direction, so the old rotation stays.
    if (direction.Magnitude() < 1e-6f) return;  // already there: any direction will do
    Quat world = Quat::LookRotation(direction);
    // World rotation is space times local, hence the inverse on the left: with the space turned 90
    // degrees about y and a world yaw of 120, the device gets 30.
    device.SetFeature(XRFeature::DeviceRotation, space ? Quat::Inverse(space->GetRotation()) * world : world);
}

} // namespace eng
