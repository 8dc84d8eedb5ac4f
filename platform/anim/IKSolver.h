#pragma once
// The inverse kinematics the animator runs after posing a skeleton, on bone transforms in world
// space. Both solvers stay finite for every input: a goal beyond reach stretches the limb straight
// at it, a goal on the root or a bone of zero length leaves the angles that cannot be found as they
// are, a direction of zero length turns nothing, and a goal position that is not finite is ignored.

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"

#include <optional>

namespace eng {

class Transform;

class IKSolver {
public:
    struct Goal {
        Vec3 Position;
        Quat Rotation;
        float PositionWeight = 0.0f;
        float RotationWeight = 0.0f;
    };

    // Turns `upper` and `middle` so that `end` reaches goal.Position (by its weight), bending towards
    // `hint` (by hintWeight; otherwise the way the limb bends already), then turns `end` towards
    // goal.Rotation (by its weight).
    static void SolveTwoBone(Transform& upper, Transform& middle, Transform& end, const Goal& goal,
                             std::optional<Vec3> hint = std::nullopt, float hintWeight = 0.0f);

    // Turns `bone` so that its forward axis points at `target`, by `weight` in 0..1.
    static void LookAt(Transform& bone, Vec3 target, float weight);
};

} // namespace eng
