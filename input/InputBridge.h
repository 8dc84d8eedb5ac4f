#pragma once
// The one place where the hand controllers are read. Once per frame the bridge polls the XR device
// layer into one state per hand (GetHand: every trigger, grip, button, touch sensor and stick, with
// pressed, just-pressed and just-released flags that hold for exactly one poll), publishes that
// state as the named public fields below (through InputFieldTable, which says which field shows
// what), then raises OnInputsUpdated. Every controller held in a hand counts, the desktop
// emulator's among them, so nothing downstream needs to know where a press came from. Sticks and
// touch pads are kept to -1..1; readings no device can mean never get this far (see XRDevice).
//
// The named fields and the binding and axis look-ups answer from what was published: a handler of
// OnInputsUpdated that overwrites a field (a back end of its own for the OVRInput source) is seen by
// all of them, while GetHand keeps what the devices reported.
//
// It also tells which runtime, headset and controllers are in use, applies the tracking origin on
// its first frame and makes controllers vibrate. There is one bridge per scene, reached through
// Instance(). A scene without an XR system reads as one with no devices: every field false or zero.

#include "input/ControllerBinding.h"
#include "input/ControllerHand.h"
#include "input/ControllerType.h"
#include "input/HandInput.h"
#include "input/InputActionEvent.h"
#include "input/InputAxis.h"
#include "input/SDKProvider.h"
#include "input/XRInputSource.h"
#include "platform/core/Vec2.h"
#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"
#include "platform/xr/TrackingOriginMode.h"
#include "platform/xr/XRDevice.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class XRSystem;
template <class T> class TypeBuilder;
}

namespace Orvo {

class InputBridge : public eng::Component {
public:
    static constexpr auto UpdateOrder = eng::UpdateBand::Input;  // polls before anything reads it
    // Settings.
    XRInputSource InputSource = XRInputSource::XRInput;
    eng::TrackingOriginMode TrackingOrigin = eng::TrackingOriginMode::Floor;  // applied on the first frame

    // Published from the hand states each poll. "Down"/"Up" flags without a level meaning are edges:
    // true for one poll.
    float LeftGrip = 0.0f;
    bool LeftGripDown = false;
    float RightGrip = 0.0f;
    bool RightGripDown = false;
    float LeftTrigger = 0.0f;
    bool LeftTriggerNear = false;
    bool LeftTriggerUp = false;  // level: the left trigger reads exactly 0
    bool LeftTriggerDown = false;
    float RightTrigger = 0.0f;
    bool RightTriggerUp = false;  // level: the right trigger reads exactly 0
    bool RightTriggerDown = false;
    bool RightTriggerNear = false;
    bool LeftThumbNear = false;
    bool RightThumbNear = false;
    bool LeftThumbstickDown = false;
    bool LeftThumbstickUp = false;
    bool RightThumbstickDown = false;
    bool RightThumbstickUp = false;
    bool LeftThumbstick = false;
    bool RightThumbstick = false;
    bool AButton = false;
    bool AButtonDown = false;
    bool AButtonUp = false;
    bool BButton = false;
    bool BButtonDown = false;
    bool BButtonUp = false;
    bool XButton = false;
    bool XButtonDown = false;
    bool XButtonUp = false;
    bool YButton = false;
    bool YButtonDown = false;
    bool YButtonUp = false;
    bool StartButton = false;
    bool StartButtonDown = false;
    bool BackButton = false;
    bool BackButtonDown = false;
    eng::Vec2 LeftThumbstickAxis;
    eng::Vec2 RightThumbstickAxis;
    eng::Vec2 LeftTouchPadAxis;
    eng::Vec2 RightTouchPadAxis;

    // Settings: below these magnitudes an axis component reads 0.
    float ThumbstickDeadzoneX = 0.001f;
    float ThumbstickDeadzoneY = 0.001f;

    // Scratch list of the vibration request, shared by all bridges.
    static std::vector<eng::XRDevice> devices;

    // Device detection results (refreshed at creation and on every device notification).
    ControllerType ConnectedControllerType = ControllerType::None;
    bool HMDActive = false;  // a headset is present and worn
    SDKProvider LoadedSDK() const { return loadedSDK_; }
    bool IsOculusDevice() const { return isOculusDevice_; }
    bool IsOculusQuest() const { return isOculusQuest_; }
    bool IsHTCDevice() const { return isHTCDevice_; }
    bool IsValveIndexController() const { return isValveIndexController_; }
    // The Knuckles arrangement: the stick is the secondary 2D axis, the touch pad the primary one.
    bool SupportsBothTouchPadAndJoystick = false;
    bool SupportsIndexTouch = false;
    bool SupportsThumbTouch = false;

    // Raised after every poll, once all fields of the frame are written.
    static InputActionEvent OnInputsUpdated;

    // The scene's bridge: the recorded one, else an active one found in the active scene, else a new
    // object "InputBridge" with a bridge. Null only when no scene exists at all.
    static InputBridge* Instance();

    // What the controllers held in the hand reported at the last poll (None: nothing, at rest).
    const HandInput& GetHand(ControllerHand hand) const;

    // The field of that name; the trigger and grip bindings answer whether the pull is strictly above
    // the down threshold (0.2). None and unknown values answer false.
    bool GetControllerBindingValue(ControllerBinding binding) const;
    // The axis of that name; None and unknown values answer (0, 0).
    eng::Vec2 GetInputAxisValue(InputAxis axis) const;

    // The first head-mounted device; the first left (right) controller held in hand. Invalid when
    // there is none, and then every read from it fails.
    eng::XRDevice GetHMD() const;
    eng::XRDevice GetLeftController() const;
    eng::XRDevice GetRightController() const;

    // Asks for one haptic pulse on the controllers of `hand` (None: the left one) and returns at once.
    // `frequency` is not used by the XR device layer.
    void VibrateController(float frequency, float amplitude, float duration, ControllerHand hand);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The per-frame steps and the detection tests.
    virtual void UpdateInputs();
    virtual void UpdateSteamInput();  // a hook run after the XR reads when InputSource is SteamVR
    virtual void UpdateDeviceActive();
    virtual bool GetSupportsIndexTouch();
    virtual SDKProvider GetLoadedSDK();
    virtual bool GetSupportsThumbTouch();
    virtual bool GetIsOculusDevice();
    virtual bool GetIsOculusQuest();
    virtual bool GetIsHTCDevice();
    virtual ControllerType GetControllerType();
    virtual std::string GetControllerName();
    virtual bool GetIsValveIndexController();
    // Starts the change of the tracking origin (it waits one frame first) and returns at once.
    virtual void SetTrackingOriginMode(eng::TrackingOriginMode trackingOrigin);

    static void Reflect(eng::TypeBuilder<InputBridge>& t);

private:
    eng::XRSystem* GetXR() const;
    // The controllers held in each hand, looked up again only when the XR system's devices change.
    void FindControllers(const eng::XRSystem* xr);
    void RefreshDeviceProperties();
    eng::Routine ChangeTrackingOriginMode(eng::TrackingOriginMode mode);

    static eng::Ref<InputBridge> instance_;

    float downThreshold_ = 0.2f;
    HandInput left_;
    HandInput right_;
    std::vector<eng::XRDevice> leftControllers_;
    std::vector<eng::XRDevice> rightControllers_;
    std::optional<std::uint64_t> controllersGeneration_;  // the XR system's device generation they were found at
    SDKProvider loadedSDK_ = SDKProvider::Unknown;
    bool isOculusDevice_ = false;
    bool isOculusQuest_ = false;
    bool isHTCDevice_ = false;
    bool isValveIndexController_ = false;
    int deviceListener_ = 0;
};

} // namespace Orvo
