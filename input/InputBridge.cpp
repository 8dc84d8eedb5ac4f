/*
 * Turns what the XR devices report into public fields that other code reads as controller input.
 * Awake settles which bridge is the recorded one, subscribes to device notifications and runs the
 * detection that UpdateInputs relies on to tell sticks from pads. Each Update refreshes the
 * headset state, then the controller fields, and raises OnInputsUpdated last. Edge flags come from
 * comparing a new reading with the value still in the field, which makes the fields themselves the
 * memory between polls. OnDestroy undoes the subscription and the record.
 */
#include "input/InputBridge.h"

#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Strings.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"
#include "platform/xr/XRSystem.h"

#include <cmath>

namespace Orvo {

using eng::InputDeviceCharacteristics;
using eng::XRDevice;
using eng::XRFeature;

// One record shared by all bridges; Instance, Awake and OnDestroy write it.
eng::Ref<InputBridge> InputBridge::_instance;
std::vector<eng::XRDevice> InputBridge::devices;
// Handlers belong to the class and not to a bridge, so they stay subscribed when one bridge is
// destroyed and another takes over.
InputActionEvent InputBridge::OnInputsUpdated;

namespace {

constexpr InputDeviceCharacteristics LeftHeld =
    InputDeviceCharacteristics::Left | InputDeviceCharacteristics::Controller | InputDeviceCharacteristics::HeldInHand;
constexpr InputDeviceCharacteristics RightHeld =
    InputDeviceCharacteristics::Right | InputDeviceCharacteristics::Controller | InputDeviceCharacteristics::HeldInHand;

bool ReadBool(const XRDevice& device, XRFeature feature) {
    bool value = false;
    // A failed read counts as not pressed, so a controller that drops out with a button held gives
    // an up edge on the next poll.
    return device.TryGetFeatureValue(feature, value) && value;
}

float ReadFloat(const XRDevice& device, XRFeature feature) {
    float value = 0.0f;
    return device.TryGetFeatureValue(feature, value) ? value : 0.0f;
}

// A button with both edges: pressed on the poll it goes down, released on the poll it comes up.
void ReadButton(const XRDevice& device, XRFeature feature, bool& held, bool& down, bool& up) {
    // The old level must be copied before held is overwritten. Readings of false, true, true,
    // false give down on the second poll and up on the fourth.
    const bool prev = held;
    const bool now = ReadBool(device, feature);
    down = now && !prev;
    held = now;
    up = prev && !now;
}

// A button with only the pressed edge.
void ReadButton(const XRDevice& device, XRFeature feature, bool& held, bool& down) {
    const bool prev = held;
    const bool now = ReadBool(device, feature);
    down = now && !prev;
    held = now;
}

eng::Vec2 ReadAxis(const XRDevice& device, XRFeature feature, float deadzoneX, float deadzoneY) {
    eng::Vec2 value;
    if (!device.TryGetFeatureValue(feature, value)) return {};
    // Each component has its own dead zone: with 0.001 for both, (0.0005, 0.8) becomes (0, 0.8).
    // Values outside the zone pass unscaled.
    if (std::fabs(value.x) < deadzoneX) value.x = 0.0f;
    if (std::fabs(value.y) < deadzoneY) value.y = 0.0f;
    return value;
}

// A trigger or grip pull: clamped to 0..1 and rounded to three decimals, so tiny sensor noise reads
// as a clean 0 and values compare predictably against the threshold.
float ReadPull(const XRDevice& device, XRFeature feature) {
    return eng::Mathf::RoundToDecimals(eng::Mathf::Clamp01(ReadFloat(device, feature)), 3);
}

} // namespace

// ---- singleton and lifecycle ------------------------------------------------------------------

InputBridge* InputBridge::Instance() {
    // The search and the creation below run only while no bridge is recorded.
    if (InputBridge* recorded = _instance.Get()) return recorded;
    eng::Scene* scene = eng::Scene::Active();
    if (!scene) return nullptr;
    if (InputBridge* found = scene->FindObjectOfType<InputBridge>()) {
        _instance = found;
        return found;
    }
    InputBridge& made = scene->CreateObject("InputBridge").AddComponent<InputBridge>();
    // Awake records the bridge as well; writing it here too keeps the next call from making a
    // second one even if Awake has not run yet.
    _instance = &made;
    return &made;
}

void InputBridge::Awake() {
    // Instance may have recorded this very bridge before Awake runs, so the test is for a
    // different one and not just for any.
    if (_instance && _instance.Get() != this) {
        // One bridge per scene: this one goes away without polling even once.
        SetEnabled(false);
        GetScene().Destroy(this);
        // Leaving here means the duplicate never subscribes: deviceListener_ stays 0 and OnDestroy
        // has nothing to remove.
        return;
    }
    _instance = this;
    if (eng::XRSystem* xr = GetXR()) {
        // The listener captures this, so it must not outlive the bridge; OnDestroy removes it by
        // the id kept here.
        deviceListener_ = xr->AddDeviceListener([this](const eng::XRDeviceEvent&) { RefreshDeviceProperties(); });
    }
    // Covers the devices that are connected already; the listener covers later changes.
    RefreshDeviceProperties();
}

// Takes the setting as it is now. Writing TrackingOrigin later has no effect by itself;
// SetTrackingOriginMode has to be called.
void InputBridge::Start() { SetTrackingOriginMode(TrackingOrigin); }

void InputBridge::Update() {
    // Runs for every input source, since only UpdateInputs looks at InputSource.
    UpdateDeviceActive();
    UpdateInputs();
    if (OnInputsUpdated.HasHandlers()) OnInputsUpdated.Invoke();
}

void InputBridge::OnDestroy() {
    if (deviceListener_ != 0) {
        if (eng::XRSystem* xr = GetXR()) xr->RemoveDeviceListener(deviceListener_);
        deviceListener_ = 0;
    }
    // A duplicate being destroyed must not clear the record of the bridge that stays.
    if (_instance.Get() == this) _instance = nullptr;
}

eng::XRSystem* InputBridge::GetXR() const { return GetScene().GetSystem<eng::XRSystem>(); }

// ---- look-ups ---------------------------------------------------------------------------------

XRDevice InputBridge::GetHMD() const {
    eng::XRSystem* xr = GetXR();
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

bool InputBridge::GetControllerBindingValue(ControllerBinding binding) const {
    // There is no default case, so a compiler can warn about an enumerator left out; the return
    // after the switch catches values outside the enum. The fields are read as they stand,
    // including anything an OnInputsUpdated handler wrote.
    switch (binding) {
    case ControllerBinding::AButton: return AButton;
    case ControllerBinding::AButtonDown: return AButtonDown;
    case ControllerBinding::BButton: return BButton;
    case ControllerBinding::BButtonDown: return BButtonDown;
    case ControllerBinding::XButton: return XButton;
    case ControllerBinding::XButtonDown: return XButtonDown;
    case ControllerBinding::YButton: return YButton;
    case ControllerBinding::YButtonDown: return YButtonDown;
    // Turns the pull into a level: 0.25 answers true and exactly 0.2 false, whereas the down edge
    // in UpdateInputs counts 0.2 as reached.
    case ControllerBinding::LeftTrigger: return LeftTrigger > _downThreshold;
    case ControllerBinding::LeftTriggerDown: return LeftTriggerDown;
    case ControllerBinding::LeftGrip: return LeftGrip > _downThreshold;
    case ControllerBinding::LeftGripDown: return LeftGripDown;
    case ControllerBinding::LeftThumbstick: return LeftThumbstick;
    case ControllerBinding::LeftThumbstickDown: return LeftThumbstickDown;
    case ControllerBinding::RightTrigger: return RightTrigger > _downThreshold;
    case ControllerBinding::RightTriggerDown: return RightTriggerDown;
    case ControllerBinding::RightGrip: return RightGrip > _downThreshold;
    case ControllerBinding::RightGripDown: return RightGripDown;
    case ControllerBinding::RightThumbstick: return RightThumbstick;
    case ControllerBinding::RightThumbstickDown: return RightThumbstickDown;
    case ControllerBinding::StartButton: return StartButton;
    case ControllerBinding::StartButtonDown: return StartButtonDown;
    case ControllerBinding::BackButton: return BackButton;
    case ControllerBinding::BackButtonDown: return BackButtonDown;
    case ControllerBinding::None: return false;
    }
    return false;
}

eng::Vec2 InputBridge::GetInputAxisValue(InputAxis axis) const {
    switch (axis) {
    case InputAxis::LeftThumbStickAxis: return LeftThumbstickAxis;
    case InputAxis::LeftTouchPadAxis: return LeftTouchPadAxis;
    case InputAxis::RightThumbStickAxis: return RightThumbstickAxis;
    case InputAxis::RightTouchPadAxis: return RightTouchPadAxis;
    case InputAxis::None: return {};
    }
    return {};
}

// ---- the poll ---------------------------------------------------------------------------------

void InputBridge::UpdateDeviceActive() {
    XRDevice hmd = GetHMD();
    if (!hmd.IsValid()) {
        HMDActive = false;
        return;
    }
    bool present = false;
    // A headset that reports user presence is judged by that alone; only when this read fails does
    // the state of the display decide.
    if (hmd.TryGetFeatureValue(XRFeature::UserPresence, present)) {
        HMDActive = present;
    } else {
        eng::XRSystem* xr = GetXR();
        HMDActive = xr && xr->IsDisplayActive();
    }
}

void InputBridge::UpdateInputs() {
    // Nothing is read for this source: the fields keep their last values, edge flags included, and
    // Update still raises OnInputsUpdated.
    if (InputSource == XRInputSource::OVRInput) return;

    // Both controllers are looked up anew on each poll, so one that connects or drops out needs no
    // extra handling here.
    const XRDevice left = GetLeftController();
    const XRDevice right = GetRightController();

    // Stick, pad and stick click must switch together: with the flag set the stick is
    // Secondary2DAxis and the pad Primary2DAxis, otherwise the reverse. Changing one alone would
    // mix the two inputs up.
    const XRFeature stickAxis = SupportsBothTouchPadAndJoystick ? XRFeature::Secondary2DAxis : XRFeature::Primary2DAxis;
    const XRFeature padAxis = SupportsBothTouchPadAndJoystick ? XRFeature::Primary2DAxis : XRFeature::Secondary2DAxis;
    const XRFeature stickClick =
        SupportsBothTouchPadAndJoystick ? XRFeature::Secondary2DAxisClick : XRFeature::Primary2DAxisClick;

    ReadButton(left, stickClick, LeftThumbstick, LeftThumbstickDown, LeftThumbstickUp);
    ReadButton(right, stickClick, RightThumbstick, RightThumbstickDown, RightThumbstickUp);

    // The touch pads go through the thumbstick dead zones too.
    LeftTouchPadAxis = ReadAxis(left, padAxis, ThumbstickDeadzoneX, ThumbstickDeadzoneY);
    LeftThumbstickAxis = ReadAxis(left, stickAxis, ThumbstickDeadzoneX, ThumbstickDeadzoneY);
    RightTouchPadAxis = ReadAxis(right, padAxis, ThumbstickDeadzoneX, ThumbstickDeadzoneY);
    RightThumbstickAxis = ReadAxis(right, stickAxis, ThumbstickDeadzoneX, ThumbstickDeadzoneY);

    const auto pull = [this](const XRDevice& device, XRFeature feature, float& value, bool& down) {
        // The field still holds the last poll's value, or whatever a handler has written over it
        // since, and the edge is measured against that.
        const float prev = value;
        value = ReadPull(device, feature);
        // With a threshold of 0.2, going from 0.15 to 0.25 sets down, and going on to 0.6 clears
        // it again because the earlier pull is no longer below the threshold.
        down = prev < _downThreshold && value >= _downThreshold;
    };
    pull(left, XRFeature::Grip, LeftGrip, LeftGripDown);
    pull(right, XRFeature::Grip, RightGrip, RightGripDown);
    pull(left, XRFeature::Trigger, LeftTrigger, LeftTriggerDown);
    // Comparing with exactly 0 works because ReadPull rounds: a resting trigger that reports
    // 0.0004 has become 0.
    LeftTriggerUp = LeftTrigger == 0.0f;
    pull(right, XRFeature::Trigger, RightTrigger, RightTriggerDown);
    RightTriggerUp = RightTrigger == 0.0f;

    // The touch sensors are read as numbers and any value above 0 counts as near. A device without
    // the sensor reads 0 and so false.
    LeftTriggerNear = eng::Mathf::Clamp01(ReadFloat(left, XRFeature::IndexTouch)) > 0.0f;
    LeftThumbNear = eng::Mathf::Clamp01(ReadFloat(left, XRFeature::ThumbTouch)) > 0.0f;
    RightTriggerNear = eng::Mathf::Clamp01(ReadFloat(right, XRFeature::IndexTouch)) > 0.0f;
    RightThumbNear = eng::Mathf::Clamp01(ReadFloat(right, XRFeature::ThumbTouch)) > 0.0f;

    // The same two features serve both hands: primary and secondary are A and B on the right
    // controller, X and Y on the left.
    ReadButton(right, XRFeature::PrimaryButton, AButton, AButtonDown, AButtonUp);
    ReadButton(right, XRFeature::SecondaryButton, BButton, BButtonDown, BButtonUp);
    ReadButton(left, XRFeature::PrimaryButton, XButton, XButtonDown, XButtonUp);
    ReadButton(left, XRFeature::SecondaryButton, YButton, YButtonDown, YButtonUp);
    // The menu button becomes Start on the right controller and Back on the left; neither has an
    // up flag, hence the shorter ReadButton.
    ReadButton(right, XRFeature::MenuButton, StartButton, StartButtonDown);
    ReadButton(left, XRFeature::MenuButton, BackButton, BackButtonDown);

    // Comes last so that an override can replace the XR values before Update raises
    // OnInputsUpdated.
    if (InputSource == XRInputSource::SteamVR) UpdateSteamInput();
}

void InputBridge::UpdateSteamInput() {}

// ---- device detection -------------------------------------------------------------------------

void InputBridge::RefreshDeviceProperties() {
    // The order matters: the two touch tests use isOculusDevice_ and loadedSDK_, and
    // GetControllerType uses the Oculus, HTC and Index flags, so these must be fresh before those
    // calls.
    isOculusDevice_ = GetIsOculusDevice();
    isOculusQuest_ = GetIsOculusQuest();
    isHTCDevice_ = GetIsHTCDevice();
    isValveIndexController_ = GetIsValveIndexController();
    loadedSDK_ = GetLoadedSDK();
    SupportsIndexTouch = GetSupportsIndexTouch();
    SupportsThumbTouch = GetSupportsThumbTouch();
    SupportsBothTouchPadAndJoystick = isValveIndexController_;
    ConnectedControllerType = GetControllerType();
}

// Needs both the hardware and the runtime: an Oculus headset driven through OpenVR answers false.
bool InputBridge::GetSupportsIndexTouch() { return isOculusDevice_ && loadedSDK_ == SDKProvider::OculusSDK; }

SDKProvider InputBridge::GetLoadedSDK() {
    eng::XRSystem* xr = GetXR();
    if (!xr || xr->GetRuntimeName().empty()) return SDKProvider::Unknown;
    // Lowered first, so that "OpenVR" matches the lower-case prefix below.
    const std::string name = eng::Strings::ToLowerAscii(xr->GetRuntimeName());
    if (eng::Strings::StartsWith(name, "oculus")) return SDKProvider::OculusSDK;
    if (eng::Strings::StartsWith(name, "openvr")) return SDKProvider::OpenVR;
    return SDKProvider::Unknown;
}

bool InputBridge::GetSupportsThumbTouch() { return isOculusDevice_ && loadedSDK_ == SDKProvider::OculusSDK; }

bool InputBridge::GetIsOculusDevice() {
    if (GetHMD().GetManufacturer() == "Oculus") return true;
    eng::XRSystem* xr = GetXR();
    // The word may stand anywhere in the runtime name, while GetLoadedSDK wants it at the start,
    // so a device can count as Oculus with an Unknown SDK.
    return xr && !xr->GetRuntimeName().empty() &&
           eng::Strings::Contains(eng::Strings::ToLowerAscii(xr->GetRuntimeName()), "oculus");
}

bool InputBridge::GetIsOculusQuest() {
    const std::string& name = GetHMD().GetName();
    if (eng::Strings::EndsWith(name, "(Oculus Quest)") || eng::Strings::Contains(name, "Oculus Quest")) return true;
    eng::XRSystem* xr = GetXR();
    // When the name does not tell, an Oculus device whose display runs at exactly 72 Hz counts as
    // a Quest; one at 90 Hz does not.
    return GetIsOculusDevice() && xr && xr->GetDisplayRefreshRate() == 72.0f;
}

bool InputBridge::GetIsHTCDevice() {
    if (GetHMD().GetManufacturer() == "HTC") return true;
    eng::XRSystem* xr = GetXR();
    return xr && eng::Strings::StartsWith(xr->GetRuntimeName(), "HTC");
}

ControllerType InputBridge::GetControllerType() {
    // Tested first because these controllers also work with an HTC headset, where isHTCDevice_ is
    // true as well and would give Wand.
    if (isValveIndexController_) return ControllerType::Knuckles;
    if (isOculusDevice_) return ControllerType::OculusTouch;
    if (isHTCDevice_) return ControllerType::Wand;
    return ControllerType::Unknown;
}

std::string InputBridge::GetControllerName() { return GetRightController().GetName(); }

bool InputBridge::GetIsValveIndexController() {
    // Only the right controller is asked, so a left one on its own does not switch on the Knuckles
    // arrangement.
    const std::string& name = GetRightController().GetName();
    return !name.empty() && eng::Strings::Contains(name, "Knuckles");
}

// ---- tracking origin and haptics ----------------------------------------------------------------

void InputBridge::SetTrackingOriginMode(eng::TrackingOriginMode trackingOrigin) {
    // The TrackingOrigin field is left as it was. Each call starts its own routine and does not
    // stop an earlier one.
    StartRoutine(ChangeTrackingOriginMode(trackingOrigin));
}

eng::Routine InputBridge::ChangeTrackingOriginMode(eng::TrackingOriginMode mode) {
    // Everything below runs after the wait, so the subsystems are those present then. The mode is
    // passed by value and stays valid across it.
    co_await eng::NextFrame();
    std::vector<eng::XRInputSubsystem*> subsystems;
    if (eng::XRSystem* xr = GetXR()) xr->GetInputSubsystems(subsystems);
    const std::string modeName = eng::TrackingOriginModeName(mode);
    if (subsystems.empty()) {
        eng::Log::Warning("No subsystems detected. Unable to set Tracking Origin to " + modeName);
        co_return;
    }
    for (eng::XRInputSubsystem* subsystem : subsystems) {
        // A refusal by one subsystem does not keep the others from being tried; it is logged and
        // not tried again.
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
    // Asks by side only, without the Controller and HeldInHand traits of the look-ups above, so
    // another device on that side that supports impulses gets the pulse too.
    xr->GetDevices(hand == ControllerHand::Right ? InputDeviceCharacteristics::Right : InputDeviceCharacteristics::Left,
                   devices);
    for (const XRDevice& device : devices) {
        eng::HapticCapabilities capabilities;
        // A device that cannot report its capabilities is skipped like one without impulse
        // support.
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
    // A pointer to member fixes the type of the member, so float, bool and Vec2 fields each need a
    // table of their own. A new published field has to be added to its table to be registered
    // here.
    const std::pair<const char*, float B::*> pulls[] = {
        {"LeftGrip", &B::LeftGrip}, {"RightGrip", &B::RightGrip},
        {"LeftTrigger", &B::LeftTrigger}, {"RightTrigger", &B::RightTrigger},
    };
    for (const auto& [name, member] : pulls) t.State(name, member);
    const std::pair<const char*, bool B::*> flags[] = {
        {"LeftGripDown", &B::LeftGripDown}, {"RightGripDown", &B::RightGripDown},
        {"LeftTriggerNear", &B::LeftTriggerNear}, {"LeftTriggerUp", &B::LeftTriggerUp},
        {"LeftTriggerDown", &B::LeftTriggerDown}, {"RightTriggerUp", &B::RightTriggerUp},
        {"RightTriggerDown", &B::RightTriggerDown}, {"RightTriggerNear", &B::RightTriggerNear},
        {"LeftThumbNear", &B::LeftThumbNear}, {"RightThumbNear", &B::RightThumbNear},
        {"LeftThumbstickDown", &B::LeftThumbstickDown}, {"LeftThumbstickUp", &B::LeftThumbstickUp},
        {"RightThumbstickDown", &B::RightThumbstickDown}, {"RightThumbstickUp", &B::RightThumbstickUp},
        {"LeftThumbstick", &B::LeftThumbstick}, {"RightThumbstick", &B::RightThumbstick},
        {"AButton", &B::AButton}, {"AButtonDown", &B::AButtonDown}, {"AButtonUp", &B::AButtonUp},
        {"BButton", &B::BButton}, {"BButtonDown", &B::BButtonDown}, {"BButtonUp", &B::BButtonUp},
        {"XButton", &B::XButton}, {"XButtonDown", &B::XButtonDown}, {"XButtonUp", &B::XButtonUp},
        {"YButton", &B::YButton}, {"YButtonDown", &B::YButtonDown}, {"YButtonUp", &B::YButtonUp},
        {"StartButton", &B::StartButton}, {"StartButtonDown", &B::StartButtonDown},
        {"BackButton", &B::BackButton}, {"BackButtonDown", &B::BackButtonDown},
        {"HMDActive", &B::HMDActive}, {"SupportsBothTouchPadAndJoystick", &B::SupportsBothTouchPadAndJoystick},
        {"SupportsIndexTouch", &B::SupportsIndexTouch}, {"SupportsThumbTouch", &B::SupportsThumbTouch},
    };
    for (const auto& [name, member] : flags) t.State(name, member);
    const std::pair<const char*, eng::Vec2 B::*> axes[] = {
        {"LeftThumbstickAxis", &B::LeftThumbstickAxis}, {"RightThumbstickAxis", &B::RightThumbstickAxis},
        {"LeftTouchPadAxis", &B::LeftTouchPadAxis}, {"RightTouchPadAxis", &B::RightTouchPadAxis},
    };
    for (const auto& [name, member] : axes) t.State(name, member);
    // The detection results below sit in private members behind getters and are entered as read
    // functions, not as member pointers.
    t.State("_downThreshold", &B::_downThreshold)
        .State("ConnectedControllerType", &B::ConnectedControllerType)
        .Property("LoadedSDK", [](const B& b) { return b.LoadedSDK(); })
        .Property("IsOculusDevice", [](const B& b) { return b.IsOculusDevice(); })
        .Property("IsOculusQuest", [](const B& b) { return b.IsOculusQuest(); })
        .Property("IsHTCDevice", [](const B& b) { return b.IsHTCDevice(); })
        .Property("IsValveIndexController", [](const B& b) { return b.IsValveIndexController(); })
        .Method("SetTrackingOriginMode", &B::SetTrackingOriginMode);
}

} // namespace Orvo
