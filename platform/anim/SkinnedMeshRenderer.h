#pragma once
// Draws a model's skinned mesh following the model's bones, which it finds or makes below RootBone, or
// below its own object when that is not set (see Skeleton::Bind; an Animator there poses them). While enabled it is listed in the
// scene's drawable registry, from which the skinned-mesh feature draws it: the model's mesh in its
// bind pose with GetSkinMatrices, the bone palette of the current pose, which the backend applies.

#include "platform/anim/AnimModel.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Transform.h"

#include <memory>
#include <vector>

namespace eng {

template <class T> class TypeBuilder;

class SkinnedMeshRenderer : public Renderer {
public:
    std::shared_ptr<const AnimModel> Model;
    // The object the model's bones hang below (a model file's skinned node draws bones that are its
    // siblings); none: this renderer's own object.
    Ref<Transform> RootBone;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // For each palette entry (see AnimModel::PaletteBones), the matrix that takes a vertex of the bind
    // pose (model space) to world space in the bones' current pose. Empty without a model or a mesh.
    const std::vector<Mat4>& GetSkinMatrices();

    static void Reflect(TypeBuilder<SkinnedMeshRenderer>& t);

private:
    void Bind();

    std::shared_ptr<const AnimModel> bound_;
    std::vector<Ref<Transform>> bones_;  // one per palette entry
    std::vector<Mat4> inverseBind_;
    std::vector<Mat4> skin_;
    int registrySlot_ = -1;  // place in the scene's drawable registry
};

} // namespace eng
