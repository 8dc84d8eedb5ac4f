/*
 * Maps controller bindings to the hand and device feature behind them, and uses that map both to
 * decide whether a binding holds and to watch the device that began a press. Holds takes the press
 * state from its caller, so that pulls are judged by the lower threshold once a press is under
 * way. Begin stores the device and feature of the binding that started it, IsLost tests that pair,
 * and End drops it.
 */
#include "ui/ControllerPress.h"

#include "input/InputBridge.h"

#include <optional>

namespace Orvo {
namespace {

// Where a binding's value comes from: the hand's controller, the feature read for it, and for a
// trigger or grip the pull the bridge published.
struct BindingSource {
    ControllerHand hand;
    eng::XRFeature feature;
    // Null for buttons, stick clicks and the Down bindings, which go by the bridge's own value
    // even during a press.
    float InputBridge::*pull = nullptr;
};

std::optional<BindingSource> SourceOf(const InputBridge& bridge, ControllerBinding binding) {
    using B = ControllerBinding;
    using F = eng::XRFeature;
    // Both stick-click bindings of either hand share this choice: the secondary axis when the
    // bridge reports a touchpad as well as a joystick, the primary one otherwise.
    const F stickClick = bridge.SupportsBothTouchPadAndJoystick ? F::Secondary2DAxisClick : F::Primary2DAxisClick;
    switch (binding) {
    case B::AButton:
    case B::AButtonDown: return BindingSource{ControllerHand::Right, F::PrimaryButton};
    case B::BButton:
    case B::BButtonDown: return BindingSource{ControllerHand::Right, F::SecondaryButton};
    case B::XButton:
    case B::XButtonDown: return BindingSource{ControllerHand::Left, F::PrimaryButton};
    case B::YButton:
    case B::YButtonDown: return BindingSource{ControllerHand::Left, F::SecondaryButton};
    case B::LeftTrigger: return BindingSource{ControllerHand::Left, F::Trigger, &InputBridge::LeftTrigger};
    case B::LeftTriggerDown: return BindingSource{ControllerHand::Left, F::Trigger};
    case B::LeftGrip: return BindingSource{ControllerHand::Left, F::Grip, &InputBridge::LeftGrip};
    case B::LeftGripDown: return BindingSource{ControllerHand::Left, F::Grip};
    case B::LeftThumbstick:
    case B::LeftThumbstickDown: return BindingSource{ControllerHand::Left, stickClick};
    case B::RightTrigger: return BindingSource{ControllerHand::Right, F::Trigger, &InputBridge::RightTrigger};
    case B::RightTriggerDown: return BindingSource{ControllerHand::Right, F::Trigger};
    case B::RightGrip: return BindingSource{ControllerHand::Right, F::Grip, &InputBridge::RightGrip};
    case B::RightGripDown: return BindingSource{ControllerHand::Right, F::Grip};
    case B::RightThumbstick:
    case B::RightThumbstickDown: return BindingSource{ControllerHand::Right, stickClick};
    case B::StartButton:
    case B::StartButtonDown: return BindingSource{ControllerHand::Right, F::MenuButton};
    case B::BackButton:
    case B::BackButtonDown: return BindingSource{ControllerHand::Left, F::MenuButton};
    case B::None: break;
    }
    // None ends here, so it has neither a pull to compare nor a device to watch.
    return std::nullopt;
}

// Only a pull within a press that has begun is compared here. A trigger at 0.15 holds while
// pressed is true, as 0.15 is above 0.1; with pressed false the bridge's own binding value
// decides.
bool BindingHolds(const InputBridge& bridge, ControllerBinding binding, bool pressed) {
    const std::optional<BindingSource> source = SourceOf(bridge, binding);
    if (pressed && source && source->pull) return bridge.*(source->pull) > ControllerPress::ReleasePull;
    return bridge.GetControllerBindingValue(binding);
}

// The value read is thrown away: what counts is whether the read succeeds. The switch picks a
// variable of the feature's type, because that selects the overload of TryGetFeatureValue.
bool CanRead(const eng::XRDevice& device, eng::XRFeature feature) {
    switch (eng::GetFeatureType(feature)) {
    case eng::XRFeatureType::Bool: {
        bool value = false;
        return device.TryGetFeatureValue(feature, value);
    }
    case eng::XRFeatureType::Float: {
        float value = 0.0f;
        return device.TryGetFeatureValue(feature, value);
    }
    case eng::XRFeatureType::Axis2D:
    case eng::XRFeatureType::Position:
    case eng::XRFeatureType::Rotation: break;  // no binding reads these
    }
    // Without a trial read, being connected has to do.
    return device.IsValid();
}

} // namespace

// An empty list never holds.
bool ControllerPress::Holds(const InputBridge& bridge, const std::vector<ControllerBinding>& bindings, bool pressed) {
    for (ControllerBinding binding : bindings) {
        if (BindingHolds(bridge, binding, pressed)) return true;
    }
    return false;
}

void ControllerPress::Begin(const InputBridge& bridge, const std::vector<ControllerBinding>& bindings) {
    // Drops any earlier watch first, so that a press begun by the mouse does not inherit a
    // controller.
    End();
    for (ControllerBinding binding : bindings) {
        // Passes false because the press is only now beginning, so the release threshold must not
        // apply yet.
        if (!BindingHolds(bridge, binding, false)) continue;
        if (const std::optional<BindingSource> source = SourceOf(bridge, binding)) {
            eng::XRDevice device = source->hand == ControllerHand::Left ? bridge.GetLeftController() : bridge.GetRightController();
            // A binding that holds without a connected controller is written by another source (the
            // desktop emulator): nothing to watch.
            if (device.IsValid()) {
                device_ = std::move(device);
                feature_ = source->feature;
                watching_ = true;
            }
        }
        // The first binding that holds settles it, even if its controller is not connected; later
        // ones are not tried.
        return;
    }
}

bool ControllerPress::IsLost() const {
    // A press with no watched controller, such as one from the mouse, is never lost.
    return watching_ && (!device_.IsValid() || !CanRead(device_, feature_));
}

void ControllerPress::End() {
    device_ = eng::XRDevice();
    // feature_ keeps its old value, which IsLost does not look at while this is false.
    watching_ = false;
}

} // namespace Orvo
