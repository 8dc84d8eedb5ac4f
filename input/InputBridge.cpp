/*
 * Keeps one bridge per scene, which polls both hands each frame and copies the result into its
 * public fields. Device facts, such as the controller family and which 2D axis is the stick, are
 * worked out in Awake and again at each device notification, not every frame. The poll relies on
 * them for its rules. Update publishes the fields before it calls the OnInputsUpdated handlers, so
 * these see the current frame's input.
 */
#include "input/InputBridge.h"

#include "input/InputFieldTable.h"
#include "platform/core/Log.h"
#include "platform/core/Strings.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"
#include "platform/xr/XRSystem.h"

namespace Orvo {

using eng::InputDeviceCharacteristics;
using eng::XRDevice;

eng::Ref<InputBridge> InputBridge::instance_;
// A shared buffer that VibrateController fills and empties within one call; it is not a list of
// the connected devices.
std::vector<eng::XRDevice> InputBridge::devices;
// Belongs to the class, and OnDestroy does not clear it, so handlers outlast a bridge and have to
// be removed by whoever added them.
InputActionEvent InputBridge::OnInputsUpdated;

namespace {

constexpr InputDeviceCharacteristics LeftHeld =
    InputDeviceCharacteristics::Left | InputDeviceCharacteristics::Controller | InputDeviceCharacteristics::HeldInHand;
constexpr InputDeviceCharacteristics RightHeld =
    InputDeviceCharacteristics::Right | InputDeviceCharacteristics::Controller | InputDeviceCharacteristics::HeldInHand;

} // namespace

// ---- singleton and lifecycle ------------------------------------------------------------------

InputBridge* InputBridge::Instance() {
    // Tries the recorded bridge, then one already in the active scene, then makes one. Only a
    // missing active scene gives null, so callers need to test for that.
    if (InputBridge* recorded = instance_.Get()) return recorded;
    eng::Scene* scene = eng::Scene::Active();
    if (!scene) return nullptr;
    if (InputBridge* found = scene->FindObjectOfType<InputBridge>()) {
        instance_ = found;
        return found;
    }
    InputBridge& made = scene->CreateObject("InputBridge").AddComponent<InputBridge>();
    instance_ = &made;
    return &made;
}

void InputBridge::Awake() {
    // The first bridge to get here, or the one Instance recorded, stays. A second one returns
    // before it adds a device listener.
    if (instance_ && instance_.Get() != this) {
        // One bridge per scene: this one goes away without polling even once.
        SetEnabled(false);
        GetScene().Destroy(this);
        return;
    }
    instance_ = this;
    if (eng::XRSystem* xr = GetXR()) {
        // The handler holds a plain pointer to this bridge, so OnDestroy has to remove it.
        deviceListener_ = xr->AddDeviceListener([this](const eng::XRDeviceEvent&) { RefreshDeviceProperties(); });
    }
    // Covers devices that were connected before the listener was added, which may bring no
    // notification of their own.
    RefreshDeviceProperties();
}

void InputBridge::Start() { SetTrackingOriginMode(TrackingOrigin); }

void InputBridge::Update() {
    // Kept apart from UpdateInputs so that HMDActive is refreshed even for an input source that
    // skips the poll.
    UpdateDeviceActive();
    UpdateInputs();
    if (OnInputsUpdated.HasHandlers()) OnInputsUpdated.Invoke();
}

void InputBridge::OnDestroy() {
    // Zero means no listener was added, as with a duplicate bridge or a scene without an XR
    // system.
    if (deviceListener_ != 0) {
        if (eng::XRSystem* xr = GetXR()) xr->RemoveDeviceListener(deviceListener_);
        deviceListener_ = 0;
    }
    // A duplicate on its way out must not clear the record of the bridge that stays.
    if (instance_.Get() == this) instance_ = nullptr;
}

eng::XRSystem* InputBridge::GetXR() const { return GetScene().GetSystem<eng::XRSystem>(); }

// ---- look-ups ---------------------------------------------------------------------------------

XRDevice InputBridge::GetHMD() const {
    eng::XRSystem* xr = GetXR();
    // Without an XR system an empty device is returned, so callers test the device itself rather
    // than a pointer.
    return xr ? xr->GetFirstDevice(InputDeviceCharacteristics::HeadMounted) : XRDevice();
}

XRDevice InputBridge::GetLeftController() const {
    eng::XRSystem* xr = GetXR();
    return xr ? xr->GetFirstDevice(LeftHeld) : XRDevice();
}

XRDevice InputBridge::GetRightController() const {
    eng::XRSystem* xr = GetXR();
    return xr ? xr->GetFirstDevice(RightHeld) : XRDevice();
}

const HandInput& InputBridge::GetHand(ControllerHand hand) const {
    // Returned by reference, so it has to outlive the call. It is never polled and therefore reads
    // at rest throughout.
    static const HandInput nothing;
    switch (hand) {
    case ControllerHand::Left: return left_;
    case ControllerHand::Right: return right_;
    case ControllerHand::None: break;
    }
    return nothing;
}

bool InputBridge::GetControllerBindingValue(ControllerBinding binding) const {
    const InputField* field = InputFieldTable::Find(binding);
    if (!field) return false;
    // A table row names either a pull or a flag. A pull counts as true above the threshold, and a
    // binding without a row is false.
    return field->Pull ? this->*field->Pull > downThreshold_ : this->*field->Flag;
}

eng::Vec2 InputBridge::GetInputAxisValue(InputAxis axis) const {
    const AxisField* field = InputFieldTable::Find(axis);
    return field ? this->*field->Field : eng::Vec2();
}

// ---- the poll ---------------------------------------------------------------------------------

void InputBridge::UpdateDeviceActive() {
    const eng::XRSystem* xr = GetXR();
    HMDActive = xr && xr->IsHeadsetWorn();
}

void InputBridge::UpdateInputs() {
    // The fields and both hands keep their last values for this source, since nothing below runs.
    if (InputSource == XRInputSource::OVRInput) return;
    FindControllers(GetXR());
    // Built anew for each poll, so a changed dead zone or a newly detected controller counts from
    // the next frame. The values are given by position and must follow the member order of
    // PollRules.
    const HandInput::PollRules rules{downThreshold_, ThumbstickDeadzoneX, ThumbstickDeadzoneY, SupportsBothTouchPadAndJoystick};
    left_.Poll(leftControllers_, rules);
    right_.Poll(rightControllers_, rules);
    // Comes after both hands are polled, so the fields of the two hands belong to the same frame.
    InputFieldTable::Publish(*this, left_, right_);
    if (InputSource == XRInputSource::SteamVR) UpdateSteamInput();
}

void InputBridge::FindControllers(const eng::XRSystem* xr) {
    if (!xr) {
        leftControllers_.clear();
        rightControllers_.clear();
        // Forgetting the generation forces a new look-up when an XR system is there again, even if
        // its generation number happens to be the same.
        controllersGeneration_.reset();
        return;
    }
    // An empty generation equals no number, so the first call looks the devices up. After that the
    // lists are reused until the number changes.
    if (controllersGeneration_ == xr->GetDeviceGeneration()) return;
    // Looked up again after every notification, so a device that has gone reads as nothing until its
    // notification and no handle is kept past it.
    xr->GetDevices(LeftHeld, leftControllers_);
    xr->GetDevices(RightHeld, rightControllers_);
    controllersGeneration_ = xr->GetDeviceGeneration();
}

void InputBridge::UpdateSteamInput() {}

// ---- device detection -------------------------------------------------------------------------

void InputBridge::RefreshDeviceProperties() {
    // The order matters: the touch support and controller type below are worked out from the flags
    // and the SDK stored here. Moved up, they would use the values of the previous detection.
    isOculusDevice_ = GetIsOculusDevice();
    isOculusQuest_ = GetIsOculusQuest();
    isHTCDevice_ = GetIsHTCDevice();
    isValveIndexController_ = GetIsValveIndexController();
    loadedSDK_ = GetLoadedSDK();
    SupportsIndexTouch = GetSupportsIndexTouch();
    SupportsThumbTouch = GetSupportsThumbTouch();
    // This makes Poll read the stick from the secondary 2D axis and the touch pad from the primary
    // one.
    SupportsBothTouchPadAndJoystick = isValveIndexController_;
    ConnectedControllerType = GetControllerType();
}

bool InputBridge::GetSupportsIndexTouch() { return isOculusDevice_ && loadedSDK_ == SDKProvider::OculusSDK; }

SDKProvider InputBridge::GetLoadedSDK() {
    eng::XRSystem* xr = GetXR();
    if (!xr || xr->GetRuntimeName().empty()) return SDKProvider::Unknown;
    // Lowered first so that letter case does not matter: "OpenVR Display" becomes "openvr display"
    // and matches the second prefix.
    const std::string name = eng::Strings::ToLowerAscii(xr->GetRuntimeName());
    if (eng::Strings::StartsWith(name, "oculus")) return SDKProvider::OculusSDK;
    if (eng::Strings::StartsWith(name, "openvr")) return SDKProvider::OpenVR;
    return SDKProvider::Unknown;
}

bool InputBridge::GetSupportsThumbTouch() { return isOculusDevice_ && loadedSDK_ == SDKProvider::OculusSDK; }

bool InputBridge::GetIsOculusDevice() {
    // The headset's maker settles it when it matches exactly; otherwise a runtime name with
    // "oculus" anywhere in it, in either letter case, is enough.
    if (GetHMD().GetManufacturer() == "Oculus") return true;
    eng::XRSystem* xr = GetXR();
    return xr && !xr->GetRuntimeName().empty() &&
           eng::Strings::Contains(eng::Strings::ToLowerAscii(xr->GetRuntimeName()), "oculus");
}

bool InputBridge::GetIsOculusQuest() {
    const std::string& name = GetHMD().GetName();
    if (eng::Strings::EndsWith(name, "(Oculus Quest)") || eng::Strings::Contains(name, "Oculus Quest")) return true;
    eng::XRSystem* xr = GetXR();
    // When the name does not tell, an Oculus device whose display runs at exactly 72 Hz is taken
    // for a Quest.
    return GetIsOculusDevice() && xr && xr->GetDisplayRefreshRate() == 72.0f;
}

bool InputBridge::GetIsHTCDevice() {
    if (GetHMD().GetManufacturer() == "HTC") return true;
    eng::XRSystem* xr = GetXR();
    // Letter case counts here, unlike in the Oculus test.
    return xr && eng::Strings::StartsWith(xr->GetRuntimeName(), "HTC");
}

// The controller's own name goes before the headset's maker: Knuckles used with an HTC headset
// give Knuckles, not Wand. None is never returned, so it keeps meaning that no detection has run.
ControllerType InputBridge::GetControllerType() {
    if (isValveIndexController_) return ControllerType::Knuckles;
    if (isOculusDevice_) return ControllerType::OculusTouch;
    if (isHTCDevice_) return ControllerType::Wand;
    return ControllerType::Unknown;
}

std::string InputBridge::GetControllerName() { return GetRightController().GetName(); }

bool InputBridge::GetIsValveIndexController() {
    const std::string& name = GetRightController().GetName();
    return !name.empty() && eng::Strings::Contains(name, "Knuckles");
}

// ---- tracking origin and haptics ----------------------------------------------------------------

void InputBridge::SetTrackingOriginMode(eng::TrackingOriginMode trackingOrigin) {
    // Returns before the mode has changed; the outcome only shows in the log.
    StartRoutine(ChangeTrackingOriginMode(trackingOrigin));
}

eng::Routine InputBridge::ChangeTrackingOriginMode(eng::TrackingOriginMode mode) {
    // The subsystems are gathered after this wait, so the list is the one of the frame in which
    // they are used.
    co_await eng::NextFrame();
    std::vector<eng::XRInputSubsystem*> subsystems;
    if (eng::XRSystem* xr = GetXR()) xr->GetInputSubsystems(subsystems);
    const std::string modeName = eng::TrackingOriginModeName(mode);
    if (subsystems.empty()) {
        eng::Log::Warning("No subsystems detected. Unable to set Tracking Origin to " + modeName);
        co_return;
    }
    // Every subsystem is tried, and one that refuses does not stop the rest.
    for (eng::XRInputSubsystem* subsystem : subsystems) {
        if (subsystem->TrySetTrackingOriginMode(mode)) {
            eng::Log::Info("Successfully set TrackingOriginMode to " + modeName);
        } else {
            eng::Log::Info("Failed to set TrackingOriginMode to " + modeName);
        }
    }
}

void InputBridge::VibrateController(float /*frequency*/, float amplitude, float duration, ControllerHand hand) {
    if (InputSource != XRInputSource::XRInput) return;  // no haptic back end for the other sources
    eng::XRSystem* xr = GetXR();
    if (!xr) return;
    // Asks by side alone, without the controller flags used for polling. A hand of None goes to
    // the left side.
    xr->GetDevices(hand == ControllerHand::Right ? InputDeviceCharacteristics::Right : InputDeviceCharacteristics::Left,
                   devices);
    for (const XRDevice& device : devices) {
        eng::HapticCapabilities capabilities;
        // Devices that report no haptics or cannot play impulses are passed over without a
        // message.
        if (device.TryGetHapticCapabilities(capabilities) && capabilities.SupportsImpulse) {
            device.SendHapticImpulse(0, amplitude, duration);
        }
    }
    // Scratch only: holding the handles would keep gone devices alive.
    devices.clear();
}

// ---- registration ------------------------------------------------------------------------------

void InputBridge::Reflect(eng::TypeBuilder<InputBridge>& t) {
    using B = InputBridge;
    t.Field("InputSource", &B::InputSource)
        .Field("TrackingOrigin", &B::TrackingOrigin)
        .Field("ThumbstickDeadzoneX", &B::ThumbstickDeadzoneX)
        .Field("ThumbstickDeadzoneY", &B::ThumbstickDeadzoneY);
    // The names come from the same table that bindings are looked up in, so a new row is
    // registered here without further code. Each row is registered as a float or a bool, depending
    // on which pointer it holds.
    for (const InputField& field : InputFieldTable::Fields()) {
        if (field.Pull) {
            t.State(field.Name, field.Pull);
        } else {
            t.State(field.Name, field.Flag);
        }
    }
    for (const AxisField& axis : InputFieldTable::Axes()) t.State(axis.Name, axis.Field);
    t.State("HMDActive", &B::HMDActive)
        .State("SupportsBothTouchPadAndJoystick", &B::SupportsBothTouchPadAndJoystick)
        .State("SupportsIndexTouch", &B::SupportsIndexTouch)
        .State("SupportsThumbTouch", &B::SupportsThumbTouch);
    // The registered name differs from the member's, so renaming the member must leave this string
    // as it is for those who look it up.
    t.State("_downThreshold", &B::downThreshold_)
        .State("ConnectedControllerType", &B::ConnectedControllerType)
        .Property("LoadedSDK", [](const B& b) { return b.LoadedSDK(); })
        .Property("IsOculusDevice", [](const B& b) { return b.IsOculusDevice(); })
        .Property("IsOculusQuest", [](const B& b) { return b.IsOculusQuest(); })
        .Property("IsHTCDevice", [](const B& b) { return b.IsHTCDevice(); })
        .Property("IsValveIndexController", [](const B& b) { return b.IsValveIndexController(); })
        .Method("SetTrackingOriginMode", &B::SetTrackingOriginMode);
}

} // namespace Orvo
