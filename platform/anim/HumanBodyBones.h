#pragma once
// The roles a bone can play in a humanoid skeleton: the body, the limbs and the three segments of
// each finger. A skeleton names the role of each bone it has; an animator finds bones by role, so a
// component can ask for "the left hand" of any humanoid model without knowing its bone names.

#include <optional>
#include <string_view>

namespace eng {

enum class HumanBodyBones {
    Hips, Spine, Chest, UpperChest, Neck, Head,
    LeftShoulder, LeftUpperArm, LeftLowerArm, LeftHand,
    RightShoulder, RightUpperArm, RightLowerArm, RightHand,
    LeftUpperLeg, LeftLowerLeg, LeftFoot, LeftToes,
    RightUpperLeg, RightLowerLeg, RightFoot, RightToes,
    LeftThumbProximal, LeftThumbIntermediate, LeftThumbDistal,
    LeftIndexProximal, LeftIndexIntermediate, LeftIndexDistal,
    LeftMiddleProximal, LeftMiddleIntermediate, LeftMiddleDistal,
    LeftRingProximal, LeftRingIntermediate, LeftRingDistal,
    LeftLittleProximal, LeftLittleIntermediate, LeftLittleDistal,
    RightThumbProximal, RightThumbIntermediate, RightThumbDistal,
    RightIndexProximal, RightIndexIntermediate, RightIndexDistal,
    RightMiddleProximal, RightMiddleIntermediate, RightMiddleDistal,
    RightRingProximal, RightRingIntermediate, RightRingDistal,
    RightLittleProximal, RightLittleIntermediate, RightLittleDistal,
    LastBone
};

inline constexpr int HumanBodyBoneCount = static_cast<int>(HumanBodyBones::LastBone);

// The member name of a role ("LeftIndexProximal"), and the role of a name (nullopt when unknown).
std::string_view GetHumanBodyBoneName(HumanBodyBones bone);
std::optional<HumanBodyBones> ParseHumanBodyBone(std::string_view name);

} // namespace eng
