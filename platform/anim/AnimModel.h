#pragma once
// A model as loaded from assets/models: its skeleton, the skinned mesh that follows it (optional; its
// bone weights index the skeleton's bones),
// its clips and the controller that plays them. Shared by every object that shows the model.

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/Skeleton.h"
#include "platform/render/Mesh.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class AnimModel {
public:
    std::string Name;
    eng::Skeleton Skeleton;
    std::shared_ptr<const eng::Mesh> Mesh;
    // The bone palette the mesh's bone weights index: entry i follows bone PaletteBones[i], from the
    // bind pose given by InverseBindMatrices[i] (model space to that bone's space). Empty: one entry
    // per bone, from the skeleton's own bind pose.
    std::vector<int> PaletteBones;
    std::vector<Mat4> InverseBindMatrices;
    std::vector<std::shared_ptr<const AnimationClip>> Clips;
    std::shared_ptr<const AnimatorController> Controller;  // null for a model that is not animated

    std::shared_ptr<const AnimationClip> FindClip(std::string_view name) const;
};

} // namespace eng
