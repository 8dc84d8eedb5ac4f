/*
 * Converts humanoid roles to their names and back through one table, indexed by the role's enum
 * value.
 */
#include "platform/anim/HumanBodyBones.h"

#include <array>

namespace eng {

namespace {

// The order must match the enum exactly, since both directions cast between index and role:
// "LeftHand" is entry 9. Too many names fail to compile, but a missing one shifts those after it
// and leaves an empty last entry.
constexpr std::array<std::string_view, HumanBodyBoneCount> Names{
    "Hips", "Spine", "Chest", "UpperChest", "Neck", "Head",
    "LeftShoulder", "LeftUpperArm", "LeftLowerArm", "LeftHand",
    "RightShoulder", "RightUpperArm", "RightLowerArm", "RightHand",
    "LeftUpperLeg", "LeftLowerLeg", "LeftFoot", "LeftToes",
    "RightUpperLeg", "RightLowerLeg", "RightFoot", "RightToes",
    "LeftThumbProximal", "LeftThumbIntermediate", "LeftThumbDistal",
    "LeftIndexProximal", "LeftIndexIntermediate", "LeftIndexDistal",
    "LeftMiddleProximal", "LeftMiddleIntermediate", "LeftMiddleDistal",
    "LeftRingProximal", "LeftRingIntermediate", "LeftRingDistal",
    "LeftLittleProximal", "LeftLittleIntermediate", "LeftLittleDistal",
    "RightThumbProximal", "RightThumbIntermediate", "RightThumbDistal",
    "RightIndexProximal", "RightIndexIntermediate", "RightIndexDistal",
    "RightMiddleProximal", "RightMiddleIntermediate", "RightMiddleDistal",
    "RightRingProximal", "RightRingIntermediate", "RightRingDistal",
    "RightLittleProximal", "RightLittleIntermediate", "RightLittleDistal"};

} // namespace

// A negative value becomes a huge index in the cast, so it takes the fallback too.
std::string_view GetHumanBodyBoneName(HumanBodyBones bone) {
    const auto index = static_cast<std::size_t>(bone);
    return index < Names.size() ? Names[index] : std::string_view("LastBone");
}

// "LastBone" is not in the table, so that fallback name parses to nullopt.
std::optional<HumanBodyBones> ParseHumanBodyBone(std::string_view name) {
    for (std::size_t i = 0; i < Names.size(); ++i) {
        if (Names[i] == name) return static_cast<HumanBodyBones>(i);
    }
    return std::nullopt;
}

} // namespace eng
