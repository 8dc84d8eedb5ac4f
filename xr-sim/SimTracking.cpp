#include "xr-sim/SimTracking.h"

#include "xr-sim/SimPose.h"

namespace xrsim {

SimTracking::SimTracking(const SimInputTimeline& timeline, float eyeDistance)
    : timeline_(timeline), eyeDistance_(eyeDistance), localOrigin_{IdentityPose.orientation, Device(SimRole::Head).position} {}

const std::vector<XrReferenceSpaceType>& SimTracking::ReferenceSpaces() {
    static const std::vector<XrReferenceSpaceType> types{XR_REFERENCE_SPACE_TYPE_VIEW, XR_REFERENCE_SPACE_TYPE_LOCAL,
                                                         XR_REFERENCE_SPACE_TYPE_STAGE};
    return types;
}

XrPosef SimTracking::Device(SimRole role) const {
    const SimDeviceState& device = timeline_.Device(role);
    return {ToXr(device.Rotation), ToXr(device.Position)};
}

std::optional<XrPosef> SimTracking::Reference(XrReferenceSpaceType type) const {
    switch (type) {
    case XR_REFERENCE_SPACE_TYPE_STAGE: return IdentityPose;
    case XR_REFERENCE_SPACE_TYPE_LOCAL: return localOrigin_;
    case XR_REFERENCE_SPACE_TYPE_VIEW: return Device(SimRole::Head);
    default: return std::nullopt;
    }
}

XrPosef SimTracking::EyeInHead(std::size_t eye) const {
    const float half = eyeDistance_ * 0.5f;
    return {IdentityPose.orientation, {eye == 0 ? -half : half, 0, 0}};
}

XrFovf SimTracking::EyeFov(std::size_t eye) {
    const float outer = 0.94f;
    const float inner = 0.82f;
    return eye == 0 ? XrFovf{-outer, inner, 0.89f, -0.96f} : XrFovf{-inner, outer, 0.89f, -0.96f};
}

} // namespace xrsim
