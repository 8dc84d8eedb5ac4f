/*
 * Keeps one constant table with each feature's value type and script name, and answers the
 * look-ups from it. Going from a feature to its type or name is a direct index, while going from a
 * name to a feature is a search through the entries.
 */
#include "platform/xr/XRFeature.h"

#include <array>

namespace eng {
namespace {

struct FeatureInfo {
    XRFeature feature;
    XRFeatureType type;
    std::string_view name;
};

// In enumeration order, so a feature indexes its own entry.
constexpr std::array<FeatureInfo, XRFeatureCount> Features{{
    {XRFeature::Trigger, XRFeatureType::Float, "trigger"},
    {XRFeature::Grip, XRFeatureType::Float, "grip"},
    {XRFeature::IndexTouch, XRFeatureType::Float, "indexTouch"},
    {XRFeature::ThumbTouch, XRFeatureType::Float, "thumbTouch"},
    {XRFeature::Primary2DAxis, XRFeatureType::Axis2D, "primary2DAxis"},
    {XRFeature::Secondary2DAxis, XRFeatureType::Axis2D, "secondary2DAxis"},
    {XRFeature::Primary2DAxisClick, XRFeatureType::Bool, "primary2DAxisClick"},
    {XRFeature::Secondary2DAxisClick, XRFeatureType::Bool, "secondary2DAxisClick"},
    {XRFeature::PrimaryButton, XRFeatureType::Bool, "primaryButton"},
    {XRFeature::SecondaryButton, XRFeatureType::Bool, "secondaryButton"},
    {XRFeature::MenuButton, XRFeatureType::Bool, "menuButton"},
    {XRFeature::UserPresence, XRFeatureType::Bool, "userPresence"},
    {XRFeature::DevicePosition, XRFeatureType::Position, "devicePosition"},
    {XRFeature::DeviceRotation, XRFeatureType::Rotation, "deviceRotation"},
}};

// Checks that each entry sits at its own enumerator's value. Swapping Trigger and Grip, for
// example, would put value 1 at index 0 and return false.
constexpr bool InEnumerationOrder() {
    for (std::size_t i = 0; i < Features.size(); ++i) {
        if (static_cast<std::size_t>(Features[i].feature) != i) return false;
    }
    return true;
}
// Stops the build on a misplaced entry, which would otherwise hand out another feature's type and
// name.
static_assert(InEnumerationOrder(), "the feature table must follow the enumeration");

} // namespace

// The index has no range check, so the feature must be one of the enumerators.
XRFeatureType GetFeatureType(XRFeature feature) { return Features[static_cast<std::size_t>(feature)].type; }

std::string_view GetFeatureName(XRFeature feature) { return Features[static_cast<std::size_t>(feature)].name; }

// Names match exactly, including case: "trigger" is found, "Trigger" gives nullopt.
std::optional<XRFeature> FeatureFromName(std::string_view name) {
    for (const FeatureInfo& info : Features) {
        if (info.name == name) return info.feature;
    }
    return std::nullopt;
}

} // namespace eng
