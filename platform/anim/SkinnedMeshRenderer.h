#pragma once
// Draws a model's skinned mesh following the model's bones, which it finds or makes below its object
// (see Skeleton::Bind; an Animator on the same object poses them). While enabled it is listed in the
// scene's drawable registry, from which the skinned-mesh feature draws it; GetSkinMatrices is the bone palette of the current pose, and the last palette
// drawn is kept for whoever wants to check what was sent.

#include "platform/anim/AnimModel.h"
#include "platform/render/Renderer.h"

#include <memory>
#include <vector>

namespace eng {

template <class T> class TypeBuilder;

class SkinnedMeshRenderer : public Renderer {
public:
    std::shared_ptr<const AnimModel> Model;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // For each bone, the matrix that takes a vertex of the bind pose (model space) to world space in
    // the bones' current pose. Empty without a model or a mesh.
    const std::vector<Mat4>& GetSkinMatrices();
    // The palette of the last draw.
    const std::vector<Mat4>& GetDrawnSkinMatrices() const { return drawn_; }
    void RecordDrawn() { drawn_ = skin_; }

    static void Reflect(TypeBuilder<SkinnedMeshRenderer>& t);

private:
    void Bind();

    std::shared_ptr<const AnimModel> bound_;
    std::vector<Ref<Transform>> bones_;
    std::vector<Mat4> inverseBind_;
    std::vector<Mat4> skin_;
    std::vector<Mat4> drawn_;
    int registrySlot_ = -1;  // place in the scene's drawable registry
};

} // namespace eng
