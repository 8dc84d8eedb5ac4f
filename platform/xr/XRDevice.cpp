/*
 * Guards reads of a device behind a handle. Each typed read goes through Read, which checks the
 * feature's type and the device before asking the source. The numeric reads then test the result
 * and hand an unusable one to Refuse. The caller's variable is written only once a reading has
 * passed, so a failed read leaves it as it was.
 */
#include "platform/xr/XRDevice.h"

#include "platform/core/Log.h"

#include <cmath>

namespace eng {
namespace {

// The getters return references, so an invalid handle needs a string that outlives the call.
const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

bool Finite(float v) { return std::isfinite(v); }

// The limit holds for each axis separately and includes the limit itself.
bool WithinReach(float v) { return Finite(v) && std::fabs(v) <= XRDevice::MaxTrackedDistance; }

// A reading no device can mean: the device is reported, once, and the read fails. Out of the read
// path, which runs every frame.
[[gnu::noinline, gnu::cold]] bool Refuse(XRDeviceSource& source, XRFeature feature) {
    // The flag lives in the source, so all handles to a device and all its features share one
    // warning.
    if (source.FirstUnusableReading()) {
        Log::Warning("XR device \"" + source.GetName() + "\" reported an unusable " + std::string(GetFeatureName(feature)) +
                     " reading (not a finite number, or a pose out of range); such readings of it are ignored");
    }
    // Always false, so a read can return this call's result directly as its failure.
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

// The order matters: a wrong type fails without touching the device, and IsValid must come before
// source_ is dereferenced, since it may be null.
bool XRDevice::Read(XRFeature feature, XRFeatureType type, XRFeatureValue& out) const {
    return GetFeatureType(feature) == type && IsValid() && source_->ReadFeature(feature, out);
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
    if (!Finite(v.Float)) return Refuse(*source_, feature);
    value = v.Float;
    return true;
}

bool XRDevice::TryGetFeatureValue(XRFeature feature, Vec2& value) const {
    XRFeatureValue v;
    if (!Read(feature, XRFeatureType::Axis2D, v)) return false;
    if (!Finite(v.Axis2D.x) || !Finite(v.Axis2D.y)) return Refuse(*source_, feature);
    value = v.Axis2D;
    return true;
}

bool XRDevice::TryGetFeatureValue(XRFeature feature, Vec3& value) const {
    XRFeatureValue v;
    if (!Read(feature, XRFeatureType::Position, v)) return false;
    const Vec3 p = v.Position;
    if (!WithinReach(p.x) || !WithinReach(p.y) || !WithinReach(p.z)) return Refuse(*source_, feature);
    value = p;
    return true;
}

bool XRDevice::TryGetFeatureValue(XRFeature feature, Quat& value) const {
    XRFeatureValue v;
    if (!Read(feature, XRFeatureType::Rotation, v)) return false;
    const Quat q = v.Rotation;
    const float lengthSquared = Quat::Dot(q, q);
    // One test covers all four components, because a NaN or infinity in any of them makes the sum
    // non-finite. The lower bound refuses lengths under about 1e-6, which have no usable direction
    // to normalise. A length of 1.1 gives 1.21 and is normalised; 1.00001 gives about 1.00002 and
    // is kept.
    if (!Finite(lengthSquared) || lengthSquared < 1e-12f) return Refuse(*source_, feature);
    // Within rounding of unit length it is kept bit for bit.
    value = std::fabs(lengthSquared - 1.0f) > 1e-4f ? q.Normalized() : q;
    return true;
}

bool XRDevice::TryGetHapticCapabilities(HapticCapabilities& capabilities) const {
    return IsValid() && source_->TryGetHapticCapabilities(capabilities);
}

// Channel, amplitude and duration reach the source as given; its answer is the result.
bool XRDevice::SendHapticImpulse(std::uint32_t channel, float amplitude, float durationSeconds) const {
    return IsValid() && source_->SendHapticImpulse(channel, amplitude, durationSeconds);
}

} // namespace eng
