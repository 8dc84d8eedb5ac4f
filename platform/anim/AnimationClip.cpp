/*
 * Evaluates keyframed bone curves. Callers turn playing time into clip time with GetClipTime, then
 * pass it to Sample with a pose they have already filled.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

Vec3 Interpolate(const Vec3& a, const Vec3& b, float t) { return Vec3::LerpUnclamped(a, b, t); }
Quat Interpolate(const Quat& a, const Quat& b, float t) { return Quat::Slerp(a, b, t); }

// The value of a key track at `time`; the track is not empty and its keys are in time order.
template <class V>
V SampleTrack(const std::vector<Keyframe<V>>& keys, float time) {
    // These two exits also protect the search below: any time left lies between two keys, so the
    // key found has one before it.
    if (time <= keys.front().Time) return keys.front().Value;
    if (time >= keys.back().Time) return keys.back().Value;
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const Keyframe<V>& key) { return t < key.Time; });
    const auto previous = next - 1;
    const float span = next->Time - previous->Time;
    // With keys at 1 and 3 seconds, a time of 1.5 gives 0.5 / 2 = 0.25.
    const float t = span > 0.0f ? (time - previous->Time) / span : 1.0f;
    return Interpolate(previous->Value, next->Value, t);
}

} // namespace

float AnimationClip::GetClipTime(float time) const {
    // The negated test also catches a NaN length, and a zero length must not reach fmod.
    if (!(Length > 0.0f) || !std::isfinite(time)) return 0.0f;
    if (!Loop) return std::clamp(time, 0.0f, Length);
    const float wrapped = std::fmod(time, Length);
    // fmod keeps the sign of the time: with a length of 2, -0.5 stays -0.5 and becomes 1.5 here.
    return wrapped < 0.0f ? wrapped + Length : wrapped;
}

void AnimationClip::Sample(float time, std::span<BonePose> pose) const {
    for (const BoneCurve& curve : Curves) {
        if (curve.Bone < 0 || static_cast<std::size_t>(curve.Bone) >= pose.size()) continue;
        BonePose& bone = pose[static_cast<std::size_t>(curve.Bone)];
        if (!curve.Position.empty()) bone.Position = SampleTrack(curve.Position, time);
        if (!curve.Rotation.empty()) bone.Rotation = SampleTrack(curve.Rotation, time);
        if (!curve.Scale.empty()) bone.Scale = SampleTrack(curve.Scale, time);
    }
}

} // namespace eng
