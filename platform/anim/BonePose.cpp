/*
 * Mixes local bone poses, either part of the way between two or by layering one pose's offset from
 * a reference onto another.
 */
#include "platform/anim/BonePose.h"

namespace eng {

namespace {

// A zero reference scale has no ratio, so 1 leaves that axis of the base unchanged.
float SafeRatio(float value, float reference) { return reference != 0.0f ? value / reference : 1.0f; }

} // namespace

BonePose BonePose::Blend(const BonePose& a, const BonePose& b, float t) {
    // The early returns also clamp t, because LerpUnclamped would extrapolate.
    if (t <= 0.0f) return a;
    if (t >= 1.0f) return b;
    return {Vec3::LerpUnclamped(a.Position, b.Position, t), Quat::Slerp(a.Rotation, b.Rotation, t),
            Vec3::LerpUnclamped(a.Scale, b.Scale, t)};
}

BonePose BonePose::AddDifference(const BonePose& base, const BonePose& pose, const BonePose& reference, float weight) {
    const Quat delta = (Quat::Inverse(reference.Rotation) * pose.Rotation).Normalized();
    const Vec3 scaleRatio{SafeRatio(pose.Scale.x, reference.Scale.x), SafeRatio(pose.Scale.y, reference.Scale.y),
                          SafeRatio(pose.Scale.z, reference.Scale.z)};
    // Scale differences multiply: base 2, pose 1.5, reference 1 and weight 0.5 give 2 * 1.25 =
    // 2.5.
    return {base.Position + (pose.Position - reference.Position) * weight,
            (base.Rotation * Quat::Slerp(Quat::Identity(), delta, weight)).Normalized(),
            Vec3::Scale(base.Scale, Vec3::LerpUnclamped(Vec3::One(), scaleRatio, weight))};
}

} // namespace eng
