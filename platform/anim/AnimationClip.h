#pragma once
// A clip of bone curves: for each animated bone, keyframes of its local position, rotation and
// scale. Sampling interpolates positions and scales linearly and rotations by slerp between the two
// keys around the time; before the first key and after the last the end keys hold. A looping clip
// wraps time into its length.

#include "platform/anim/BonePose.h"

#include <span>
#include <string>
#include <vector>

namespace eng {

template <class V>
struct Keyframe {
    float Time = 0.0f;
    V Value;
};

struct BoneCurve {
    int Bone = 0;  // index into the skeleton
    std::vector<Keyframe<Vec3>> Position;
    std::vector<Keyframe<Quat>> Rotation;
    std::vector<Keyframe<Vec3>> Scale;
};

class AnimationClip {
public:
    std::string Name;
    float Length = 0.0f;  // seconds
    bool Loop = false;
    std::vector<BoneCurve> Curves;

    // The clip time that `time` seconds of playing reach: wrapped for a looping clip, else clamped.
    float GetClipTime(float time) const;
    // Writes the animated channels of each curve's bone into `pose` (indexed by bone) at clip time
    // `time`; channels without keys are left as they are.
    void Sample(float time, std::span<BonePose> pose) const;
};

} // namespace eng
