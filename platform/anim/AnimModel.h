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
    std::vector<std::shared_ptr<const AnimationClip>> Clips;
    std::shared_ptr<const AnimatorController> Controller;  // null for a model that is not animated

    std::shared_ptr<const AnimationClip> FindClip(std::string_view name) const;
};

} // namespace eng
