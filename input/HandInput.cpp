/*
 * A table says where each control is read and how, and templates expand it into code for each
 * control's kind. A poll runs in two passes: the readings of the hand's controllers are first
 * combined in a local Readings, then each control's state takes the combined result once. Taking a
 * state once per controller instead would compare one controller with another and give false
 * edges. Sticks and touch pads are combined separately, by length.
 */
#include "input/HandInput.h"

#include "platform/core/Mathf.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace Orvo {
namespace {

using eng::XRFeature;

// The kind decides which type of value is asked of the device, whether it is rounded, and when it
// counts as pressed.
enum class ControlKind { Pull, Touch, Button };

struct Control {
    // A pointer to member, so one table serves both hands' states.
    ControlState HandInput::*State;
    ControlKind Kind;
    XRFeature Feature;
    XRFeature KnucklesFeature;  // where it is read when the stick is the secondary 2D axis
};

// Where each control is read.
constexpr std::array<Control, 8> Controls{{
    {&HandInput::Trigger, ControlKind::Pull, XRFeature::Trigger, XRFeature::Trigger},
    {&HandInput::Grip, ControlKind::Pull, XRFeature::Grip, XRFeature::Grip},
    {&HandInput::PrimaryButton, ControlKind::Button, XRFeature::PrimaryButton, XRFeature::PrimaryButton},
    {&HandInput::SecondaryButton, ControlKind::Button, XRFeature::SecondaryButton, XRFeature::SecondaryButton},
    {&HandInput::MenuButton, ControlKind::Button, XRFeature::MenuButton, XRFeature::MenuButton},
    {&HandInput::StickClick, ControlKind::Button, XRFeature::Primary2DAxisClick, XRFeature::Secondary2DAxisClick},
    {&HandInput::TriggerTouch, ControlKind::Touch, XRFeature::IndexTouch, XRFeature::IndexTouch},
    {&HandInput::ThumbTouch, ControlKind::Touch, XRFeature::ThumbTouch, XRFeature::ThumbTouch},
}};

// What the hand's controllers reported in one poll, combined.
struct Readings {
    std::array<float, Controls.size()> Value{};  // the largest reading, each kept to 0..1 (a pull rounded)
    std::array<bool, Controls.size()> Reported{};
    eng::Vec2 Stick;
    eng::Vec2 TouchPad;
};

// The index is a template argument so that the kind is known at compile time and only the matching
// bool or float read is compiled.
template <std::size_t Index> void ReadControl(const eng::XRDevice& controller, bool knuckles, Readings& readings) {
    constexpr Control control = Controls[Index];
    const XRFeature feature = knuckles ? control.KnucklesFeature : control.Feature;
    float value = 0.0f;
    if constexpr (control.Kind == ControlKind::Button) {
        bool held = false;
        // A control this controller cannot read leaves the combined value and Reported as earlier
        // controllers set them.
        if (!controller.TryGetFeatureValue(feature, held)) return;
        value = held ? 1.0f : 0.0f;
    } else {
        if (!controller.TryGetFeatureValue(feature, value)) return;
        value = eng::Mathf::Clamp01(value);
        // Three decimals, so sensor noise reads as a clean 0 and pulls compare predictably.
        if constexpr (control.Kind == ControlKind::Pull) value = eng::Mathf::RoundToDecimals(value, 3);
    }
    // For buttons, which read 0 or 1, the maximum means held on at least one controller.
    readings.Value[Index] = std::max(readings.Value[Index], value);
    readings.Reported[Index] = true;
}

template <std::size_t Index> void TakeControl(const Readings& readings, float pressPull, HandInput& hand) {
    constexpr Control control = Controls[Index];
    const float value = readings.Value[Index];
    // A pull equal to the threshold is already pressed. With a threshold of 0.2, a raw 0.1994 was
    // rounded to 0.199 and is not.
    const bool pressed = control.Kind == ControlKind::Pull ? value >= pressPull : value > 0.0f;
    (hand.*control.State).Take(value, pressed, readings.Reported[Index]);
}

// Every control of the table, unrolled so that each is read by the code of its kind.
template <std::size_t... Index>
void ReadControls(const eng::XRDevice& controller, bool knuckles, Readings& readings, std::index_sequence<Index...>) {
    (ReadControl<Index>(controller, knuckles, readings), ...);
}

template <std::size_t... Index>
void TakeControls(const Readings& readings, float pressPull, HandInput& hand, std::index_sequence<Index...>) {
    (TakeControl<Index>(readings, pressPull, hand), ...);
}

// Keeps the longer of the two readings, each component of the new one kept to -1..1.
void ReadAxis(const eng::XRDevice& controller, XRFeature feature, eng::Vec2& longest) {
    eng::Vec2 value;
    if (!controller.TryGetFeatureValue(feature, value)) return;
    value = {std::clamp(value.x, -1.0f, 1.0f), std::clamp(value.y, -1.0f, 1.0f)};
    // Squared lengths order the same way as lengths and need no root. On a tie the earlier
    // controller's reading stays.
    if (value.x * value.x + value.y * value.y > longest.x * longest.x + longest.y * longest.y) longest = value;
}

eng::Vec2 DeadZoned(eng::Vec2 axis, const HandInput::PollRules& rules) {
    // Each component is tested alone: with zones of 0.001, (0.0005, 0.7) becomes (0, 0.7).
    if (std::fabs(axis.x) < rules.DeadZoneX) axis.x = 0.0f;
    if (std::fabs(axis.y) < rules.DeadZoneY) axis.y = 0.0f;
    return axis;
}

} // namespace

// Call once per frame, since each call moves the edges on. With no controllers the readings stay
// 0, so a control held until then reports JustReleased.
void HandInput::Poll(const std::vector<eng::XRDevice>& controllers, const PollRules& rules) {
    constexpr auto all = std::make_index_sequence<Controls.size()>();
    const bool knuckles = rules.StickOnSecondaryAxis;
    Readings readings;
    for (const eng::XRDevice& controller : controllers) {
        ReadControls(controller, knuckles, readings, all);
        // The stick and the touch pad trade axes together, so the two never read the same one.
        ReadAxis(controller, knuckles ? XRFeature::Secondary2DAxis : XRFeature::Primary2DAxis, readings.Stick);
        ReadAxis(controller, knuckles ? XRFeature::Primary2DAxis : XRFeature::Secondary2DAxis, readings.TouchPad);
    }
    TakeControls(readings, rules.PressPull, *this, all);
    // The dead zones come after the longest reading is chosen, so they do not affect which
    // controller wins.
    Stick = DeadZoned(readings.Stick, rules);
    TouchPad = DeadZoned(readings.TouchPad, rules);
}

} // namespace Orvo
