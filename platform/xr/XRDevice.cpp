/*
 * Forwards calls on a device handle to the shared source behind it, after checking that the source
 * exists and is connected. The typed reads all go through Read, which also checks the feature's
 * value type. The check is made anew on each call, so a handle can turn invalid between two calls.
 */
#include "platform/xr/XRDevice.h"

namespace eng {
namespace {
// The getters return references, so the fallback must outlive the call; a function-local static
// does.
const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}
} // namespace

const std::string& XRDevice::GetName() const { return IsValid() ? source_->GetName() : EmptyText(); }

const std::string& XRDevice::GetManufacturer() const {
    return IsValid() ? source_->GetManufacturer() : EmptyText();
}

InputDeviceCharacteristics XRDevice::GetCharacteristics() const {
    return IsValid() ? source_->GetCharacteristics() : InputDeviceCharacteristics::None;
}

bool XRDevice::Read(XRFeature feature, XRFeatureType type, XRFeatureValue& out) const {
    // The type comes from the feature table, so asking for Trigger as a bool fails without
    // touching the source. IsValid must come before the source is dereferenced, as source_ may be
    // null.
    return GetFeatureType(feature) == type && IsValid() && source_->ReadFeature(feature, out);
}

bool XRDevice::TryGetFeatureValue(XRFeature feature, bool& value) const {
    XRFeatureValue v;
    // A failed read leaves the caller's value as it was; the other overloads keep this rule too.
    if (!Read(feature, XRFeatureType::Bool, v)) return false;
    value = v.Bool;
    return true;
}

bool XRDevice::TryGetFeatureValue(XRFeature feature, float& value) const {
    XRFeatureValue v;
    if (!Read(feature, XRFeatureType::Float, v)) return false;
    value = v.Float;
    return true;
}

bool XRDevice::TryGetFeatureValue(XRFeature feature, Vec2& value) const {
    XRFeatureValue v;
    if (!Read(feature, XRFeatureType::Axis2D, v)) return false;
    value = v.Axis2D;
    return true;
}

bool XRDevice::TryGetFeatureValue(XRFeature feature, Vec3& value) const {
    XRFeatureValue v;
    if (!Read(feature, XRFeatureType::Position, v)) return false;
    value = v.Position;
    return true;
}

bool XRDevice::TryGetFeatureValue(XRFeature feature, Quat& value) const {
    XRFeatureValue v;
    if (!Read(feature, XRFeatureType::Rotation, v)) return false;
    value = v.Rotation;
    return true;
}

bool XRDevice::TryGetHapticCapabilities(HapticCapabilities& capabilities) const {
    return IsValid() && source_->TryGetHapticCapabilities(capabilities);
}

bool XRDevice::SendHapticImpulse(std::uint32_t channel, float amplitude, float durationSeconds) const {
    // Can be const although the source's method is not: a const shared_ptr still gives access to a
    // mutable source.
    return IsValid() && source_->SendHapticImpulse(channel, amplitude, durationSeconds);
}

} // namespace eng
