#pragma once
// The named features a device can report. Each feature has one value type; a read asks for that type
// and fails for any other, for a feature the device does not have, or when the device cannot say.

#include <cstddef>
#include <optional>
#include <string_view>

namespace eng {

enum class XRFeature {
    Trigger,               // float 0..1
    Grip,                  // float 0..1
    IndexTouch,            // float 0..1: a finger rests on the trigger
    ThumbTouch,            // float 0..1: the thumb rests on the thumb area
    Primary2DAxis,         // 2D -1..1
    Secondary2DAxis,       // 2D -1..1
    Primary2DAxisClick,    // bool
    Secondary2DAxisClick,  // bool
    PrimaryButton,         // bool
    SecondaryButton,       // bool
    MenuButton,            // bool
    UserPresence,          // bool: the headset is worn
    DevicePosition,        // position in the tracking space, metres
    DeviceRotation,        // rotation in the tracking space
};
inline constexpr std::size_t XRFeatureCount = static_cast<std::size_t>(XRFeature::DeviceRotation) + 1;

enum class XRFeatureType { Bool, Float, Axis2D, Position, Rotation };

// Inline: every read asks it.
constexpr XRFeatureType GetFeatureType(XRFeature feature) {
    switch (feature) {
    case XRFeature::Trigger:
    case XRFeature::Grip:
    case XRFeature::IndexTouch:
    case XRFeature::ThumbTouch: return XRFeatureType::Float;
    case XRFeature::Primary2DAxis:
    case XRFeature::Secondary2DAxis: return XRFeatureType::Axis2D;
    case XRFeature::Primary2DAxisClick:
    case XRFeature::Secondary2DAxisClick:
    case XRFeature::PrimaryButton:
    case XRFeature::SecondaryButton:
    case XRFeature::MenuButton:
    case XRFeature::UserPresence: return XRFeatureType::Bool;
    case XRFeature::DevicePosition: return XRFeatureType::Position;
    case XRFeature::DeviceRotation: return XRFeatureType::Rotation;
    }
    return XRFeatureType::Bool;
}
// The feature's name in input scripts: "trigger", "primary2DAxisClick", "devicePosition", ...
std::string_view GetFeatureName(XRFeature feature);
std::optional<XRFeature> FeatureFromName(std::string_view name);

} // namespace eng
