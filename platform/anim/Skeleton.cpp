/*
 * Builds a bone hierarchy one bone at a time and connects it to scene transforms. AddBone lets a
 * parent only be an earlier index, and both the bind matrices and Bind depend on this: each
 * handles the bones in a single forward pass, with the parent's result already there.
 */
#include "platform/anim/Skeleton.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

#include <stdexcept>

namespace eng {

// Unheld roles need -1, because 0 is a valid bone index.
std::array<int, HumanBodyBoneCount> Skeleton::MakeEmptyRoles() {
    std::array<int, HumanBodyBoneCount> roles{};
    roles.fill(-1);
    return roles;
}

// All checks run before the first change, so a rejected bone leaves the skeleton as it was.
int Skeleton::AddBone(Bone bone) {
    if (bone.Name.empty()) throw std::invalid_argument("a bone needs a name");
    if (FindBone(bone.Name) >= 0) throw std::invalid_argument("two bones are named \"" + bone.Name + "\"");
    if (bone.Parent < -1 || bone.Parent >= GetBoneCount())
        throw std::invalid_argument("bone \"" + bone.Name + "\" has a parent that is not an earlier bone");
    if (bone.Role && roles_[static_cast<std::size_t>(*bone.Role)] >= 0)
        throw std::invalid_argument("two bones have the role " + std::string(GetHumanBodyBoneName(*bone.Role)));
    const int index = GetBoneCount();
    if (bone.Role) roles_[static_cast<std::size_t>(*bone.Role)] = index;
    const Mat4 local = Mat4::TRS(bone.Bind.Position, bone.Bind.Rotation, bone.Bind.Scale);
    // The parent's matrix is already in model space, so one product places the new bone there too.
    bindMatrices_.push_back(bone.Parent < 0 ? local : bindMatrices_[static_cast<std::size_t>(bone.Parent)] * local);
    bones_.push_back(std::move(bone));
    return index;
}

int Skeleton::FindBone(std::string_view name) const {
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        if (bones_[i].Name == name) return static_cast<int>(i);
    }
    return -1;
}

std::vector<BonePose> Skeleton::GetBindPose() const {
    std::vector<BonePose> pose;
    pose.reserve(bones_.size());
    for (const Bone& bone : bones_) pose.push_back(bone.Bind);
    return pose;
}

std::vector<Ref<Transform>> Skeleton::Bind(Transform& root) const {
    std::vector<Ref<Transform>> transforms;
    transforms.reserve(bones_.size());
    for (const Bone& bone : bones_) {
        Transform& parent = bone.Parent < 0 ? root : *transforms[static_cast<std::size_t>(bone.Parent)];
        Transform* found = nullptr;
        // Only direct children are searched, and the first with the name wins; a bone of that name
        // deeper down is not found.
        for (int i = 0; i < parent.GetChildCount() && !found; ++i) {
            if (parent.GetChild(i)->GetGameObject().GetName() == bone.Name) found = parent.GetChild(i);
        }
        // A transform that was found keeps its current pose; only a new one gets the bind pose.
        // Bones further down the list may then be created below it.
        if (!found) {
            found = &root.GetScene().CreateObject(bone.Name, &parent).GetTransform();
            found->SetLocalPosition(bone.Bind.Position);
            found->SetLocalRotation(bone.Bind.Rotation);
            found->SetLocalScale(bone.Bind.Scale);
        }
        transforms.emplace_back(found);
    }
    return transforms;
}

} // namespace eng
