/*
 * Maps features to their script names and back through one table. Name look-up indexes the table
 * by the feature's value, while the reverse scans it, so the table's order must match the
 * enumeration; a compile-time check enforces this.
 */
#include "platform/xr/XRFeature.h"

#include <array>

namespace eng {
namespace {

struct FeatureInfo {
    XRFeature feature;
    std::string_view name;
};

// In enumeration order, so a feature indexes its own entry.
constexpr std::array<FeatureInfo, XRFeatureCount> Features{{
    {XRFeature::Trigger, "trigger"},
    {XRFeature::Grip, "grip"},
    {XRFeature::IndexTouch, "indexTouch"},
    {XRFeature::ThumbTouch, "thumbTouch"},
    {XRFeature::Primary2DAxis, "primary2DAxis"},
    {XRFeature::Secondary2DAxis, "secondary2DAxis"},
    {XRFeature::Primary2DAxisClick, "primary2DAxisClick"},
    {XRFeature::Secondary2DAxisClick, "secondary2DAxisClick"},
    {XRFeature::PrimaryButton, "primaryButton"},
    {XRFeature::SecondaryButton, "secondaryButton"},
    {XRFeature::MenuButton, "menuButton"},
    {XRFeature::UserPresence, "userPresence"},
    {XRFeature::DevicePosition, "devicePosition"},
    {XRFeature::DeviceRotation, "deviceRotation"},
}};

// An entry left out at the end is zero-filled and so reads as Trigger, whose value 0 differs from
// its index; the check therefore catches missing entries as well as swapped ones.
constexpr bool InEnumerationOrder() {
    for (std::size_t i = 0; i < Features.size(); ++i) {
        if (static_cast<std::size_t>(Features[i].feature) != i) return false;
    }
    return true;
}
static_assert(InEnumerationOrder(), "the feature table must follow the enumeration");

} // namespace

// The feature must be a declared enumerator, as the index is not range-checked.
std::string_view GetFeatureName(XRFeature feature) { return Features[static_cast<std::size_t>(feature)].name; }

// Names match exactly, including case: "primaryButton" is found, "PrimaryButton" gives nullopt.
std::optional<XRFeature> FeatureFromName(std::string_view name) {
    for (const FeatureInfo& info : Features) {
        if (info.name == name) return info.feature;
    }
    return std::nullopt;
}

} // namespace eng
