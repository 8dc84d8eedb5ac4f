#include "platform/xr/XRDevice.h"

#include "platform/core/Log.h"

#include <cmath>

namespace eng {
namespace {

const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

bool Finite(float v) { return std::isfinite(v); }

bool WithinReach(float v) { return Finite(v) && std::fabs(v) <= XRDevice::MaxTrackedDistance; }

// Whether the reading of this type can be used, normalising a rotation that is off unit length.
bool MakeUsable(XRFeatureType type, XRFeatureValue& v) {
    switch (type) {
    case XRFeatureType::Bool: return true;
    case XRFeatureType::Float: return Finite(v.Float);
    case XRFeatureType::Axis2D: return Finite(v.Axis2D.x) && Finite(v.Axis2D.y);
    case XRFeatureType::Position: return WithinReach(v.Position.x) && WithinReach(v.Position.y) && WithinReach(v.Position.z);
    case XRFeatureType::Rotation: {
        const Quat q = v.Rotation;
        const float lengthSquared = Quat::Dot(q, q);
        if (!Finite(lengthSquared) || lengthSquared < 1e-12f) return false;
        // Within rounding of unit length it is kept bit for bit.
        if (std::fabs(lengthSquared - 1.0f) > 1e-4f) v.Rotation = q.Normalized();
        return true;
    }
    }
    return false;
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
    if (GetFeatureType(feature) != type || !IsValid() || !source_->ReadFeature(feature, out)) return false;
    if (MakeUsable(type, out)) return true;
    if (source_->FirstUnusableReading()) {
        Log::Warning("XR device \"" + source_->GetName() + "\" reported an unusable " + std::string(GetFeatureName(feature)) +
                     " reading (not a finite number, or a pose out of range); such readings of it are ignored");
    }
    return false;
}

bool XRDevice::TryGetFeatureValue(XRFeature feature, bool& value) const {
    XRFeatureValue v;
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
    return IsValid() && source_->SendHapticImpulse(channel, amplitude, durationSeconds);
}

} // namespace eng
