#include "input/HandInput.h"

#include "platform/core/Mathf.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Orvo {
namespace {

using eng::XRFeature;

enum class ControlKind { Pull, Touch, Button };

struct Control {
    ControlState HandInput::*State;
    ControlKind Kind;
    XRFeature Feature;
};

// Where each control is read. The stick click follows the stick (see StickClickFeature).
constexpr std::array<Control, 7> Controls{{
    {&HandInput::Trigger, ControlKind::Pull, XRFeature::Trigger},
    {&HandInput::Grip, ControlKind::Pull, XRFeature::Grip},
    {&HandInput::PrimaryButton, ControlKind::Button, XRFeature::PrimaryButton},
    {&HandInput::SecondaryButton, ControlKind::Button, XRFeature::SecondaryButton},
    {&HandInput::MenuButton, ControlKind::Button, XRFeature::MenuButton},
    {&HandInput::TriggerTouch, ControlKind::Touch, XRFeature::IndexTouch},
    {&HandInput::ThumbTouch, ControlKind::Touch, XRFeature::ThumbTouch},
}};

// The largest reading of the feature among the controllers (0 when none can say), and whether any could.
float Largest(const std::vector<eng::XRDevice>& controllers, ControlKind kind, XRFeature feature, bool& reported) {
    float largest = 0.0f;
    reported = false;
    for (const eng::XRDevice& controller : controllers) {
        if (kind == ControlKind::Button) {
            bool held = false;
            if (!controller.TryGetFeatureValue(feature, held)) continue;
            if (held) largest = 1.0f;
        } else {
            float value = 0.0f;
            if (!controller.TryGetFeatureValue(feature, value)) continue;
            largest = std::max(largest, eng::Mathf::Clamp01(value));
        }
        reported = true;
    }
    return largest;
}

void Read(const std::vector<eng::XRDevice>& controllers, ControlKind kind, XRFeature feature, float pressPull,
          ControlState& state) {
    bool reported = false;
    float value = Largest(controllers, kind, feature, reported);
    bool pressed = value > 0.0f;
    if (kind == ControlKind::Pull) {
        // Three decimals, so sensor noise reads as a clean 0 and pulls compare predictably.
        value = eng::Mathf::RoundToDecimals(value, 3);
        pressed = value >= pressPull;
    }
    state.Take(value, pressed, reported);
}

// The reading of greatest length, each component kept to -1..1, then the dead zones.
eng::Vec2 ReadAxis(const std::vector<eng::XRDevice>& controllers, XRFeature feature, const HandInput::PollRules& rules) {
    eng::Vec2 longest;
    for (const eng::XRDevice& controller : controllers) {
        eng::Vec2 value;
        if (!controller.TryGetFeatureValue(feature, value)) continue;
        value = {eng::Mathf::Clamp(value.x, -1.0f, 1.0f), eng::Mathf::Clamp(value.y, -1.0f, 1.0f)};
        if (value.x * value.x + value.y * value.y > longest.x * longest.x + longest.y * longest.y) longest = value;
    }
    if (std::fabs(longest.x) < rules.DeadZoneX) longest.x = 0.0f;
    if (std::fabs(longest.y) < rules.DeadZoneY) longest.y = 0.0f;
    return longest;
}

} // namespace

void HandInput::Poll(const std::vector<eng::XRDevice>& controllers, const PollRules& rules) {
    for (const Control& control : Controls) Read(controllers, control.Kind, control.Feature, rules.PressPull, this->*control.State);
    const bool secondary = rules.StickOnSecondaryAxis;
    Read(controllers, ControlKind::Button, secondary ? XRFeature::Secondary2DAxisClick : XRFeature::Primary2DAxisClick,
         rules.PressPull, StickClick);
    Stick = ReadAxis(controllers, secondary ? XRFeature::Secondary2DAxis : XRFeature::Primary2DAxis, rules);
    TouchPad = ReadAxis(controllers, secondary ? XRFeature::Primary2DAxis : XRFeature::Secondary2DAxis, rules);
}

} // namespace Orvo
