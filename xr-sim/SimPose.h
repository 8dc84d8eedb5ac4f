#pragma once
// Pose arithmetic in OpenXR's coordinates, and the conversion from the engine's: OpenXR is
// right-handed with -z forward, the input script's poses left-handed with +z forward.

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"

#include <openxr/openxr.h>

namespace xrsim {

XrVector3f ToXr(eng::Vec3 v);
XrQuaternionf ToXr(eng::Quat q);

constexpr XrPosef IdentityPose{{0, 0, 0, 1}, {0, 0, 0}};

// `b` given in `a`'s frame, in the frame `a` is given in.
XrPosef Compose(const XrPosef& a, const XrPosef& b);
XrPosef Inverse(const XrPosef& p);
// Whether a pose's orientation is a unit quaternion, as OpenXR requires of every pose it is given.
bool IsValidPose(const XrPosef& p);

} // namespace xrsim
