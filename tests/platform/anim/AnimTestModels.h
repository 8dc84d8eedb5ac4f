#pragma once
// Small models built in code for the animation tests: a chain of bones turning about x, clips that
// hold one angle, and an arm with humanoid roles for the IK tests.

#include "platform/anim/AnimModel.h"

#include <memory>
#include <string>
#include <vector>

namespace anim_test {

// A clip holding each listed bone at `degrees` about x (keys at 0 and `length`).
std::shared_ptr<eng::AnimationClip> HoldClip(const std::string& name, std::vector<int> bones, float degrees, float length = 1.0f);
// The angle of a local rotation about x, in degrees (the rotation is assumed to be about x).
float AngleAboutX(eng::Quat q);

// Bones "Root" and "Tip" (Tip 0.1 m along +z of Root), no controller.
std::shared_ptr<eng::AnimModel> TwoBoneModel();

// A right arm: "Shoulder" (RightUpperArm) at the origin, "Elbow" (RightLowerArm) 0.3 m below it,
// "Wrist" (RightHand) 0.25 m below that, and a "Head" (Head) beside it looking along +z.
std::shared_ptr<eng::AnimModel> ArmModel(float upperLength = 0.3f, float lowerLength = 0.25f);

} // namespace anim_test
