#pragma once
// The limbs the animator's IK pass can move to a goal, and the joints that say which way they bend.

namespace eng {

enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };
enum class AvatarIKHint { LeftKnee, RightKnee, LeftElbow, RightElbow };

inline constexpr int AvatarIKGoalCount = 4;

} // namespace eng
