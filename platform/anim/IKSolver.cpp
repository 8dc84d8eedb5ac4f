/*
 * Poses limbs and aims single bones by turning world rotations; bone positions change only because
 * a turned joint carries what hangs below it. The limb solver picks a direction to the target and
 * a bend direction at right angles to it, places the middle joint in that plane, then turns the
 * upper bone, the middle bone and finally the end. Weights are clamped to 0..1, and a weight of
 * zero skips its part.
 */
#include "platform/anim/IKSolver.h"

#include "platform/scene/Transform.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr float Epsilon = 1e-6f;

// Turns `bone` in world space by the rotation that takes direction `from` to `to`.
void TurnBone(Transform& bone, Vec3 from, Vec3 to) {
    // Without a usable direction no rotation is defined, so the bone stays as it is.
    if (from.SqrMagnitude() < Epsilon * Epsilon || to.SqrMagnitude() < Epsilon * Epsilon) return;
    bone.SetRotation((Quat::FromToRotation(from, to) * bone.GetRotation()).Normalized());
}

// A unit vector at right angles to the unit vector `v`.
Vec3 AnyPerpendicular(Vec3 v) {
    // Up is no help when v is nearly parallel to it, as the cross product vanishes; Right then
    // cannot be parallel.
    Vec3 p = Vec3::Cross(v, Vec3::Up());
    if (p.SqrMagnitude() < 1e-4f) p = Vec3::Cross(v, Vec3::Right());
    return p.Normalized();
}

Vec3 PerpendicularPart(Vec3 v, Vec3 unitAxis) { return v - unitAxis * Vec3::Dot(v, unitAxis); }

} // namespace

void IKSolver::SolveTwoBone(Transform& upper, Transform& middle, Transform& end, const Goal& goal,
                            std::optional<Vec3> hint, float hintWeight) {
    // One NaN or infinite coordinate would spread into the bone rotations, so the position part is
    // dropped; the rotation goal still applies.
    const bool finiteGoal = std::isfinite(goal.Position.x) && std::isfinite(goal.Position.y) && std::isfinite(goal.Position.z);
    const float positionWeight = finiteGoal ? std::clamp(goal.PositionWeight, 0.0f, 1.0f) : 0.0f;
    if (positionWeight > 0.0f) {
        const Vec3 a = upper.GetPosition();
        const Vec3 b = middle.GetPosition();
        const Vec3 c = end.GetPosition();
        // A partial weight moves the target, not the angles: weight 0.25 with the end 4 units from
        // the goal aims 1 unit along the way.
        const Vec3 target = Vec3::LerpUnclamped(c, goal.Position, positionWeight);
        const float upperLength = (b - a).Magnitude();
        const float lowerLength = (c - b).Magnitude();

        Vec3 direction = (target - a).Normalized();
        // With the target on the root, the limb's present line serves, then the upper bone's, then
        // its forward axis.
        if (direction.SqrMagnitude() == 0.0f) direction = (c - a).Normalized();
        if (direction.SqrMagnitude() == 0.0f) direction = (b - a).Normalized();
        if (direction.SqrMagnitude() == 0.0f) direction = upper.GetForward();

        Vec3 bend = PerpendicularPart(b - a, direction).Normalized();
        if (hint && hintWeight > 0.0f) {
            const Vec3 hintBend = PerpendicularPart(*hint - a, direction).Normalized();
            if (hintBend.SqrMagnitude() > 0.0f)
                bend = Vec3::LerpUnclamped(bend, hintBend, std::clamp(hintWeight, 0.0f, 1.0f)).Normalized();
        }
        // Reached when the limb is straight without a usable hint, or when an opposite hint at
        // half weight cancels the present bend.
        if (bend.SqrMagnitude() == 0.0f) bend = AnyPerpendicular(direction);

        // The distance the limb spans, and the angle at the upper joint by the law of cosines.
        const float reach = std::clamp((target - a).Magnitude(), std::fabs(upperLength - lowerLength), upperLength + lowerLength);
        float cosUpper = 1.0f;
        // Lengths 3 and 4 with reach 5 give (9 + 25 - 16) / 30 = 0.6, so the middle joint goes 1.8
        // along the direction and 2.4 to the side. At full stretch the cosine stays 1; at zero
        // reach the upper bone points straight along the bend.
        if (upperLength > Epsilon && lowerLength > Epsilon && reach < upperLength + lowerLength) {
            cosUpper = reach > Epsilon
                           ? std::clamp((upperLength * upperLength + reach * reach - lowerLength * lowerLength) / (2.0f * upperLength * reach), -1.0f, 1.0f)
                           : 0.0f;
        }
        const float sinUpper = std::sqrt(std::max(0.0f, 1.0f - cosUpper * cosUpper));
        const Vec3 middleGoal = a + (direction * cosUpper + bend * sinUpper) * upperLength;

        TurnBone(upper, b - a, middleGoal - a);
        // Positions must be read again here, because turning the upper bone has moved the joints
        // below it.
        const Vec3 middleNow = middle.GetPosition();
        TurnBone(middle, end.GetPosition() - middleNow, a + direction * reach - middleNow);
    }
    // Comes last, since the turns above also rotate the end bone.
    const float rotationWeight = std::clamp(goal.RotationWeight, 0.0f, 1.0f);
    if (rotationWeight > 0.0f) end.SetRotation(Quat::Slerp(end.GetRotation(), goal.Rotation.Normalized(), rotationWeight));
}

void IKSolver::LookAt(Transform& bone, Vec3 target, float weight) {
    weight = std::clamp(weight, 0.0f, 1.0f);
    // Written as a negation so that a NaN weight returns as well.
    if (!(weight > 0.0f)) return;
    const Vec3 toTarget = target - bone.GetPosition();
    if (toTarget.SqrMagnitude() < Epsilon * Epsilon) return;
    const Quat turn = Quat::FromToRotation(bone.GetForward(), toTarget);
    bone.SetRotation((Quat::Slerp(Quat::Identity(), turn, weight) * bone.GetRotation()).Normalized());
}

} // namespace eng
