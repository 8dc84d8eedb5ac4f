#pragma once
// The bones of a model: names, parents, bind poses and humanoid roles. Bones are ordered so that a
// parent comes before its children. In a scene the bones are transforms below the model's object
// (Bind finds or makes them), so other components can look them up and attach things to them.

#include "platform/anim/BonePose.h"
#include "platform/anim/HumanBodyBones.h"
#include "platform/core/Mat4.h"
#include "platform/scene/Object.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Transform;

struct Bone {
    std::string Name;
    int Parent = -1;  // index of the parent bone; -1 for a bone directly below the model's object
    BonePose Bind;    // local pose at rest
    std::optional<HumanBodyBones> Role;
};

class Skeleton {
public:
    // Adds a bone; throws std::invalid_argument when the parent is not an earlier bone, the name is
    // empty or taken, or the role is already held by another bone.
    int AddBone(Bone bone);

    int GetBoneCount() const { return static_cast<int>(bones_.size()); }
    const Bone& GetBone(int index) const { return bones_[static_cast<std::size_t>(index)]; }
    // The index of a bone by name or role, or -1.
    int FindBone(std::string_view name) const;
    int FindBone(HumanBodyBones role) const { return roles_[static_cast<std::size_t>(role)]; }

    // The bind pose of every bone in the model's space (the space of the object the bones hang below).
    const std::vector<Mat4>& GetBindMatrices() const { return bindMatrices_; }
    std::vector<BonePose> GetBindPose() const;

    // The transforms of the bones below `root`, one per bone in bone order: the child of the right
    // name where there is one, otherwise a new object in the bind pose.
    std::vector<Ref<Transform>> Bind(Transform& root) const;

private:
    std::vector<Bone> bones_;
    std::vector<Mat4> bindMatrices_;
    std::array<int, HumanBodyBoneCount> roles_ = MakeEmptyRoles();

    static std::array<int, HumanBodyBoneCount> MakeEmptyRoles();
};

} // namespace eng
