#pragma once
// The local pose of one bone (relative to its parent), and the blends the animator builds poses with.

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"

namespace eng {

struct BonePose {
    Vec3 Position;
    Quat Rotation;
    Vec3 Scale{1.0f, 1.0f, 1.0f};

    // From a towards b by t in 0..1: positions and scales linearly, rotations by slerp.
    static BonePose Blend(const BonePose& a, const BonePose& b, float t);
    // `base` with the difference of `pose` from `reference` added, scaled by `weight`.
    static BonePose AddDifference(const BonePose& base, const BonePose& pose, const BonePose& reference, float weight);
};

} // namespace eng
