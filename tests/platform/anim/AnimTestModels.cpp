/*
 * Builds small skeletons and constant clips for the animation tests, and reads an angle back from
 * a rotation. Bones refer to their parent by its position in the order of the AddBone calls, with
 * -1 for none, so a new bone must not shift those already there. HoldClip uses the same numbers.
 */
#include "tests/platform/anim/AnimTestModels.h"

#include <cmath>

namespace anim_test {

using namespace eng;

std::shared_ptr<AnimationClip> HoldClip(const std::string& name, std::vector<int> bones, float degrees, float length) {
    auto clip = std::make_shared<AnimationClip>();
    clip->Name = name;
    clip->Length = length;
    const Quat q = Quat::AngleAxis(degrees, Vec3::Right());
    for (int bone : bones) {
        BoneCurve curve;
        curve.Bone = bone;
        curve.Rotation = {{0.0f, q}, {length, q}};
        clip->Curves.push_back(curve);
    }
    return clip;
}

float AngleAboutX(Quat q) {
    q = q.Normalized();
    // A quaternion and its negative are the same rotation. Choosing the one with w not below 0
    // keeps the result within -180 to 180 degrees; otherwise -60 could read as 300.
    if (q.w < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
    return 2.0f * std::atan2(q.x, q.w) * Mathf::Rad2Deg;
}

std::shared_ptr<AnimModel> TwoBoneModel() {
    auto model = std::make_shared<AnimModel>();
    model->Name = "TwoBone";
    model->Skeleton.AddBone({"Root", -1, {}, HumanBodyBones::Hips});
    model->Skeleton.AddBone({"Tip", 0, {{0, 0, 0.1f}, Quat::Identity(), Vec3::One()}, std::nullopt});
    return model;
}

std::shared_ptr<AnimModel> ArmModel(float upperLength, float lowerLength) {
    auto model = std::make_shared<AnimModel>();
    model->Name = "Arm";
    model->Skeleton.AddBone({"Shoulder", -1, {}, HumanBodyBones::RightUpperArm});
    model->Skeleton.AddBone({"Elbow", 0, {{0, -upperLength, 0}, Quat::Identity(), Vec3::One()}, HumanBodyBones::RightLowerArm});
    model->Skeleton.AddBone({"Wrist", 1, {{0, -lowerLength, 0}, Quat::Identity(), Vec3::One()}, HumanBodyBones::RightHand});
    model->Skeleton.AddBone({"Head", -1, {{0.5f, 0.3f, 0}, Quat::Identity(), Vec3::One()}, HumanBodyBones::Head});
    return model;
}

} // namespace anim_test
